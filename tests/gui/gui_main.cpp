// The GUI tests run in one QApplication. Without a display (and also when
// CTest lists the tests at build time) they use Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/boxes.h"

namespace {
// The offscreen platform warns of every fixed-size window; nothing to see.
QtMessageHandler defaultHandler = nullptr;
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    defaultHandler(type, context, message);
}

// Every test starts without the settings an earlier one left.
class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        const QString name = QString::fromStdString(qv::applicationTitle());
        QSettings(name, name).clear();
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The suite runs under the Russian regional settings (the comma as decimal
    // separator, Russian date and time formats), whatever the caller's are.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    // The windows keep settings (geometry, recent files): the suite's go to a
    // folder of its own, never the user's (nor, through Qt's test mode, one
    // that suites run side by side would share); each test starts with none.
    QTemporaryDir settingsHome;
    if (!settingsHome.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    defaultHandler = qInstallMessageHandler(filterMessages);
    QApplication app(argc, argv);
    // The tests close main windows without ending the run.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
