#include "platform/ProgressHud.h"

#include "platform/Clock.h"
#include "platform/ProgressHudRecorder.h"
#include "platform/Timer.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

ProgressHud::ProgressHud(QWidget* view, Clock& clock) : QWidget(view), m_clock(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // No alignment of the whole layout: aligned, it would keep the height
    // of its widest form and cut off the lines of a narrower one.
    auto* layout = new QVBoxLayout(this);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0); // busy
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(80);
    m_spinner->setAccessibleName(tr("Loading"));
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // The label takes the box's width: narrower, it would wrap into more
    // lines than the box was given room for.
    layout->addWidget(m_label);
    setMargin(m_margin);
    if (view)
        view->installEventFilter(this);
}

ProgressHud* ProgressHud::showHUDAddedTo(QWidget* view, Clock& clock) {
    hideAllHUDsForView(view);
    auto* hud = new ProgressHud(view, clock);
    hud->place();
    hud->show();
    hud->raise();
    return hud;
}

void ProgressHud::setMode(Mode mode) {
    m_mode = mode;
    m_spinner->setVisible(mode != Mode::Text);
    if (mode == Mode::Determinate) {
        m_spinner->setRange(0, 1000);
        setProgress(m_progress);
    } else {
        m_spinner->setRange(0, 0); // busy
    }
    place();
}

void ProgressHud::setProgress(double progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    if (m_mode == Mode::Determinate)
        m_spinner->setValue(int(m_progress * 1000));
}

void ProgressHud::setLabelText(const QString& text) {
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    setAccessibleName(text);
    place();
}

QString ProgressHud::labelText() const {
    return m_label->text();
}

void ProgressHud::setMargin(int margin) {
    m_margin = margin;
    layout()->setContentsMargins(margin, margin, margin, margin);
    place();
}

void ProgressHud::setYOffset(int offset) {
    m_yOffset = offset;
    place();
}

void ProgressHud::place() {
    QWidget* view = parentWidget();
    if (!view) {
        adjustSize();
        return;
    }
    // The label's word wrap decides the height: the box takes its natural
    // width if the view has room for it, else what the view leaves, and then
    // as many lines as the text needs at that width.
    const int widest = std::max(1, view->width() - 2 * kEdgeRoom);
    const int width = std::min(sizeHint().width(), widest);
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    const QSize size = QSize(width, height).boundedTo(view->size());
    resize(size);
    // However large the offset, it must not carry the overlay out of a small
    // window's view.
    const int top = std::clamp((view->height() - size.height()) / 2 + m_yOffset, 0,
                               view->height() - size.height());
    move((view->width() - size.width()) / 2, top);
}

void ProgressHud::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A larger font needs more room for the same text.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        place();
}

void ProgressHud::hideAfterDelay(double seconds) {
    m_hideDelay = seconds;
    if (ProgressHudRecorder* recorder = ProgressHudRecorder::current())
        recorder->record(*this);
    const quint64 generation = ++m_hideGeneration;
    if (seconds <= 0) {
        hideNow();
        return;
    }
    Timer::singleShot(m_clock, qint64(seconds * 1000), this, [this, generation] {
        if (generation == m_hideGeneration)
            hideNow();
    });
}

void ProgressHud::hideAllHUDsForView(QWidget* view) {
    if (!view)
        return;
    for (ProgressHud* hud : view->findChildren<ProgressHud*>(Qt::FindDirectChildrenOnly))
        if (hud->isVisibleTo(view))
            hud->hideNow();
}

void ProgressHud::hideNow() {
    ++m_hideGeneration;
    hide();
    if (m_removeOnHide)
        deleteLater();
}

bool ProgressHud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ProgressHud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(rect(), 10, 10);
}
