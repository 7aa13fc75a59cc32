/*
 * Runs the built program and the install step as child processes with every display variable
 * removed. Help, version and a bad option must each answer without a display. An install into a
 * temporary prefix must lay down the binary, the desktop entry, the metadata, the icon and the
 * data files. The entry and the metadata must pass their validators, and the installed binary must
 * run.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An exit code of -1 means the process timed out or did not exit normally.
struct ProcessRun {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end with no display at all.
ProcessRun runWithoutDisplay(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these variables leaves the child with no display to connect to.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    process.setProcessEnvironment(env);
    // Standard output and error are merged, so messages from either stream end up in output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A run still going after 60 seconds gives the default result, with exit code -1.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The build folder comes from a compile definition, so the tests find the freshly built program.
const QString kBuild = QStringLiteral(QUILLORY_BINARY_DIR);

} // namespace

TEST(DesktopInstall, HelpAndVersionAnswerWithoutADisplay) {
    const QString quillory = kBuild + "/src/quillory";
    const ProcessRun help = runWithoutDisplay(quillory, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("--site")) << help.output.toStdString();
    const ProcessRun version = runWithoutDisplay(quillory, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    EXPECT_TRUE(version.output.contains(QUILLORY_VERSION)) << version.output.toStdString();
    const ProcessRun wrong = runWithoutDisplay(quillory, {"--idiom", "watch"});
    // A bad option exits with 2, and the message names the option at fault.
    EXPECT_EQ(wrong.exitCode, 2) << wrong.output.toStdString();
    EXPECT_TRUE(wrong.output.contains("--idiom")) << wrong.output.toStdString();
}

TEST(DesktopInstall, InstallGivesADesktopEntryWithItsIconAndDescription) {
    QTemporaryDir prefix;
    const ProcessRun install =
        runWithoutDisplay("cmake", {"--install", kBuild, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    const QDir root(prefix.path());
    const QString desktop = root.filePath("share/applications/com.quillory.Quillory.desktop");
    const QString metainfo = root.filePath("share/metainfo/com.quillory.Quillory.metainfo.xml");
    for (const QString& file :
         {root.filePath("bin/quillory"), desktop, metainfo,
          root.filePath("share/icons/hicolor/scalable/apps/com.quillory.Quillory.svg"),
          root.filePath("share/quillory/dbSql.sql"), root.filePath("share/quillory/ja.sqlite"),
          root.filePath("share/quillory/appIcon.svg")})
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    // The installed data folder holds no "desktop" subfolder.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("share/quillory/desktop")));

    const ProcessRun entry = runWithoutDisplay("desktop-file-validate", {desktop});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    // --no-net keeps the metadata check offline.
    const ProcessRun appstream = runWithoutDisplay("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();

    // The installed program answers from its own place.
    const ProcessRun version = runWithoutDisplay(root.filePath("bin/quillory"), {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
}
