#pragma once

#include "platform/ViewController.h"

class QPushButton;

// The first-run instruction, laid over the home screen once. Its one button
// dismisses it: the view leaves the screen and the controller goes away, so
// the home screen underneath responds again.
class InstructionViewController : public ViewController {
    Q_OBJECT
public:
    explicit InstructionViewController(QObject* parent = nullptr);

    QPushButton* buttonInstruction() const { return m_buttonInstruction; }
    void onInstructionPressed();

protected:
    QWidget* loadView() override;

private:
    QPushButton* m_buttonInstruction = nullptr;
};
