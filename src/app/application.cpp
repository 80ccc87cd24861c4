#include "app/application.h"

#include "app/icons.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/form1.h"
#include "app/recovery.h"
#include "app/result_windows.h"
#include "platform/boxes.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"

namespace qv {

char regionalDecimalSeparator() {
    const std::string separator = fromQString(QLocale::system().decimalPoint());
    if (separator.size() != 1 || separator[0] == '?') return '.';
    return separator[0];
}

namespace {

// Qt's own texts (the file dialogs' buttons and labels) in the user's
// language, where the translations are installed.
void installQtTranslations() {
    static QTranslator* translator = nullptr;
    if (translator) return;
    translator = new QTranslator(qApp);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace

void initialiseApplication() {
    QCoreApplication::setApplicationName(QString::fromStdString(applicationTitle()));
    // The user's settings (window geometry, recent files) live under this name.
    QCoreApplication::setOrganizationName(QString::fromStdString(applicationTitle()));
    QApplication::setFont(dialogFont());
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));
    installQtTranslations();
    setDecimalSeparator(regionalDecimalSeparator());
    installMathReportBox();
}

Application::Application() {
    initialiseApplication();
    form1_ = std::make_unique<TForm1>();
    form3_ = std::make_unique<TForm3>(form1_.get());
    form4_ = std::make_unique<TForm4>(form1_.get());
    calcBox_ = std::make_unique<TCalcBox>(form1_.get());
    form6_ = std::make_unique<TForm6>(form1_.get());
    form1_->Form3 = form3_.get();
    form1_->Form4 = form4_.get();
    form1_->CalcBox = calcBox_.get();
    form1_->Form6 = form6_.get();
}

Application::~Application() {
    // The other windows are children of the main window: they go first.
    form6_.reset();
    calcBox_.reset();
    form4_.reset();
    form3_.reset();
    form1_.reset();
}

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Application windows;
        windows.Form1()->RestoreGeometry();
        windows.Form1()->show();
        // List files named on the command line (Qt has taken its own options
        // out of argv); the work of an interrupted run is offered first, then
        // they open once the window is up, with the menu's questions.
        QStringList files;
        for (int i = 1; i < argc; ++i) files << QFile::decodeName(argv[i]);
        const std::unique_ptr<RecoveryKeeper> recovery = startSession(*windows.Form1(), files);
        // A signal during the start-up's questions ends the run there.
        const int status = endSignalled() ? 0 : QApplication::exec();
        // Ended other than by closing the window (a signal, the session's
        // end): the unsaved lists stay as copies.
        recovery->keepAndEnd();
        return status;
    } catch (const std::exception& e) {
        // A failure while starting ends the program after the error box.
        showErrorBox(e.what());
        return 1;
    }
}

}  // namespace qv
