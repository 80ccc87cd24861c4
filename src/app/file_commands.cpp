// The "Файл" menu's commands for whole decisions: new empty lists, a
// criteria list opened together with its alternatives list, the program's
// examples, and saving the current page's list to its own file.
//
// An example is opened from the program's own copy (a resource) and keeps
// no file: saving it asks for a place, so the shipped copy is never changed.
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "app/form1.h"
#include "files/listfile.h"
#include "platform/boxes.h"
#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

// Resources of a static library must be registered by hand.
static void registerExampleResources() { Q_INIT_RESOURCE(examples); }

namespace qv {

using namespace qv::literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

QAction* commandItem(QMenu* menu, QAction* before, const char* name, const char* caption) {
    auto* action = new QAction(ui(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, action);
    return action;
}

template <typename F>
void onTriggered(QAction* action, QObject* context, F handler) {
    QObject::connect(action, &QAction::triggered, context, [handler] { runGuarded(handler); });
}

struct Example {
    const char* base;   // the files' name among the resources
    const char* title;  // the menu's item and the name the lists stand under
    const char* name;   // the item's object name
};

const Example kExamples[] = {
    {"laptop", "Покупка ноутбука", "ExampleLaptop"},
    {"supplier", "Выбор поставщика", "ExampleSupplier"},
    {"location", "Выбор места для магазина", "ExampleLocation"},
};

}  // namespace

void TForm1::wireFileCommands() {
    QAction* first = N1->actions().value(0);
    NewItem = commandItem(N1, first, "NewItem", "Созд&ать");
    NewItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenDecisionItem = commandItem(N1, first, "OpenDecisionItem", "Открыть реше&ние…");
    ExamplesMenu = new QMenu(ui("&Примеры"), this);
    ExamplesMenu->setObjectName(QStringLiteral("ExamplesMenu"));
    N1->insertMenu(first, ExamplesMenu);
    N1->insertSeparator(first);
    for (const Example& e : kExamples) {
        QAction* item = ExamplesMenu->addAction(ui(e.title));
        item->setObjectName(QString::fromLatin1(e.name));
        const QString base = QString::fromLatin1(e.base), title = ui(e.title);
        onTriggered(item, this, [this, base, title] { OpenExample(base, title); });
    }
    SaveItem = commandItem(N1, N5, "SaveItem", "Со&хранить");
    SaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAsItem = commandItem(N1, N5, "SaveAsItem", "Сохранить &как…");
    SaveAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    OpenDecisionDialog = new FileDialog("OpenDecisionDialog", FileDialog::Kind::Open, this);
    OpenDecisionDialog->SetFilter(ui("Списки решения, (*.dmf;*.dma)|*.dmf;*.dma|Любой файл, (*.*)|*.*"));
    OpenDecisionDialog->StartFolder = OpenDialog1->StartFolder;

    onTriggered(NewItem, this, [this] { NewClick(); });
    onTriggered(OpenDecisionItem, this, [this] { OpenDecisionClick(); });
    onTriggered(SaveItem, this, [this] { SaveClick(); });
    onTriggered(SaveAsItem, this, [this] { SaveAsClick(); });
}

void TForm1::NewClick() {
    if (!offerSaveCriteria() || !offerSaveAlternatives()) return;
    for (Tree* list : {&project.criteria, &project.alternatives}) {
        Tree empty;
        list->replaceWith(empty);
    }
    bothListsReplaced(QString(), QString());
}

// Both lists are new (empty or an example's): no file of their own, nothing
// unsaved, no result current, the first page.
void TForm1::bothListsReplaced(const QString& criteriaName, const QString& alternativesName) {
    history.markSaved(project.criteria);
    history.markSaved(project.alternatives);
    criteriaFile.clear();
    alternativesFile.clear();
    criteriaExample = criteriaName;
    alternativesExample = alternativesName;
    valuesToFill.clear();
    StatusBar1->SetPanelText(1, "");
    StatusBar2->SetPanelText(1, "");
    ClearCompletionMarks();
    PageControl1->SetActivePage(TabSheet1);
    UpdateCaption();
}

// The file chosen, and the other list of the same name beside it: a
// decision is kept as "name.dmf" and "name.dma".
void TForm1::OpenDecisionClick() {
    if (!OpenDecisionDialog->Execute()) return;
    const QFileInfo chosen(OpenDecisionDialog->FileName());
    const QString base = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName();
    const QString criteria = base + QStringLiteral(".dmf"), alternatives = base + QStringLiteral(".dma");
    QStringList files;
    for (const QString& f : {criteria, alternatives})
        if (QFileInfo(f).isFile()) files << f;
    if (files.isEmpty()) {
        showMessage("Файл «"_cp + fromQString(chosen.fileName()) +
                    "» не является файлом списка критериев (*.dmf) или списка альтернатив (*.dma)."_cp);
        return;
    }
    OpenFiles(files);
    if (files.size() == 1) {
        const bool hasCriteria = files[0] == criteria;
        showMessage("Файл «"_cp + fromQString(QFileInfo(hasCriteria ? alternatives : criteria).fileName()) +
                    "» рядом не найден: открыт только "_cp +
                    (hasCriteria ? "список критериев."_cp : "список альтернатив."_cp));
    }
}

bool TForm1::OpenExample(const QString& base, const QString& title) {
    if (!offerSaveCriteria() || !offerSaveAlternatives()) return false;
    static const bool registered = (registerExampleResources(), true);
    (void)registered;
    auto read = [&](const char* ext, Tree& list) {
        QFile file(QStringLiteral(":/examples/") + base + QLatin1String(ext));
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        return replaceFromListText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), list);
    };
    if (!read(".dmf", project.criteria) || !read(".dma", project.alternatives)) return false;
    bothListsReplaced(title + QStringLiteral(".dmf"), title + QStringLiteral(".dma"));
    return true;
}

namespace {
// Saves one list to its own file as its dialog's confirmation would (the
// questions about replacing a changed file included); a list without a
// file of its own shows the dialog.
void saveInPlace(TForm1& form, FileDialog* dialog, const QString& own, void (TForm1::*save)(),
                 void (TForm1::*saveWithDialog)()) {
    if (own.isEmpty()) {
        (form.*saveWithDialog)();
        return;
    }
    dialog->SetFileName(own);
    if (dialog->OnAccept && !dialog->OnAccept(own)) return;
    (form.*save)();
}
}  // namespace

void TForm1::SaveClick() {
    FinishTyping();
    const QWidget* page = PageControl1->ActivePage();
    if (page != TabSheet2) saveInPlace(*this, SaveDialog1, criteriaFile, &TForm1::SaveDMP, &TForm1::N5Click);
    if (page != TabSheet1) saveInPlace(*this, SaveDialog2, alternativesFile, &TForm1::SaveDMA, &TForm1::N6Click);
}

void TForm1::SaveAsClick() {
    if (PageControl1->ActivePage() == TabSheet2) N6Click();
    else N5Click();
}

}  // namespace qv
