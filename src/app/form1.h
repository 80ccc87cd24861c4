// Room app: the application and the main window, its menu, its calculation
// page and the commands that work on both lists (files, recent files,
// recovery copies, closing). It uses the core and platform/; the editors of
// the first two pages and the other windows are member functions or rooms
// of their own (editors/, app/analysis/, app/report/, app/import/), and
// nothing here includes them.
//
// The main window: the menu, the notebook with its three pages, the status
// lines, the completion marks, the dialogs, and the two lists it owns.
//
// Every control is a public member named as in the rest of the program, and
// carries that name as its Qt object name. The handlers are member functions
// grouped by area below; each area wires its controls' events in its own
// wire...() function, in its own source file, called from the constructor.
#pragma once

#include <QMainWindow>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/history.h"
#include "model/project.h"
#include "platform/controls.h"
#include "platform/filedialogs.h"
#include "platform/treeview.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace qv {

class FunctionPlot;
class HelpWindow;
class TForm3;
class TForm4;
class TForm6;
class TCalcBox;
class RecoveryKeeper;
class AlternativesTable;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The two lists of the project, shown by TreeView1 and TreeView2.
    Project project;
    // The undo history shared by both lists (it goes before the lists do).
    EditHistory history{project.criteria, project.alternatives};

    // The file each list was last opened from or saved to successfully, and
    // the report's last file: saving onto another existing file asks first.
    QString criteriaFile;
    QString alternativesFile;
    QString reportFile;
    // A list opened from one of the program's examples has no file of its
    // own: this name stands in the caption and is proposed for saving it.
    QString criteriaExample;
    QString alternativesExample;

    // The other windows, created after this one (see Application).
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TCalcBox* CalcBox = nullptr;
    TForm6* Form6 = nullptr;
    // Keeps recovery copies of the unsaved lists (none in a run without them).
    RecoveryKeeper* recovery = nullptr;

    // ---- menu ---------------------------------------------------------------
    QMenuBar* MainMenu1;
    QMenu* N1;  // "Файл"
    QAction* N2;
    QAction* N3;
    QAction* N4;  // separator
    QAction* N5;
    QAction* N6;
    QAction* N7;  // separator
    QAction* N8;
    QAction* DecisionReportItem;  // "Отчёт о решении…" (Ctrl+P)
    QMenu* N13;     // "Правка"
    QAction* N14;   // "Отменить"
    QAction* N15;   // "Повторить"
    QMenu* ViewMenu;      // "Вид"
    QAction* ViewTable;   // "Таблица альтернатив" (Ctrl+T): the table, else the tree
    QMenu* N9;  // "Помощь"
    QAction* N10;
    QAction* N11;  // separator
    QAction* N12;
    QAction* ManualItem;  // "Руководство пользователя" (F1)

    // ---- notebook -------------------------------------------------------------
    PageControl* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;

    // ---- first page: criteria, preferences, importance ------------------------------
    TreeView* TreeView1;
    GroupBox* GroupBox1;
    QLabel* Label1;
    Edit* Edit1;
    Button* Button1;
    Button* Button2;
    Button* Button3;
    GroupBox* GroupBox2;
    QLabel* Label2;
    ComboBox* ComboBox1;
    FunctionPlot* FunctionPlot1;  // the function drawn beside its field
    Button* Button4;
    Button* Button5;
    QLabel* Label3;
    Edit* Edit2;
    TrackBar* TrackBar1;
    GroupBox* GroupBox3;
    Button* Button6;
    QLabel* Label4;
    Edit* Edit3;
    TrackBar* TrackBar2;
    StatusBar* StatusBar1;

    // ---- second page: alternatives ---------------------------------------------------------
    TreeView* TreeView2;
    GroupBox* GroupBox4;
    QLabel* Label5;
    Edit* Edit4;
    Button* Button7;
    Button* Button8;
    GroupBox* GroupBox5;
    Edit* Edit5;
    UpDown* UpDown1;
    Button* Button13;  // "Согласовать со списком критериев"
    // The switch between the tree and the table, and the table.
    QToolButton* ViewTreeButton;   // "Дерево"
    QToolButton* ViewTableButton;  // "Таблица"
    AlternativesTable* AlternativesTable1;
    StatusBar* StatusBar2;

    // The trees' context menus with "Переименовать".
    QMenu* PopupMenu1;
    QAction* Rename1;
    QMenu* PopupMenu2;
    QAction* Rename2;

    // ---- third page: calculation --------------------------------------------------------------
    GroupBox* GroupBox9;
    QLabel* Label8;
    RadioButton* RadioButton4;
    RadioButton* RadioButton5;
    RadioButton* RadioButton6;
    GroupBox* GroupBox6;
    Button* Button10;
    StaticText* StaticText2;
    QLabel* Label6;
    RadioButton* RadioButton1;
    RadioButton* RadioButton2;
    RadioButton* RadioButton3;
    GroupBox* GroupBox7;
    CheckBox* CheckBox1;
    QLabel* Label7;
    Edit* Edit6;
    Button* Button11;
    StaticText* StaticText3;
    GroupBox* GroupBox8;
    Button* Button12;
    StaticText* StaticText4;
    Button* Button14;  // "Анализ устойчивости решения…"
    Button* DecisionReportButton;  // "Отчёт о решении…", beside the report button
    Button* Button9;
    StaticText* StaticText1;

    // The hidden buffer in which the report is assembled.
    Memo* Memo1;

    // ---- dialogs ---------------------------------------------------------------------------------
    FileDialog* OpenDialog1;
    FileDialog* SaveDialog1;
    FileDialog* OpenDialog2;
    FileDialog* SaveDialog2;
    FileDialog* SaveDialog3;

    // ---- services for every area -------------------------------------------------------------------
    // "Имеются несохранённые данные": the unsaved-data mark of a list.
    static const std::string& unsavedDataMark();
    // Sets the second panel of a page's status line to the unsaved-data mark.
    void MarkUnsaved(StatusBar* bar);
    // The context line: the first panel of a page's status line.
    void SetContextLine(StatusBar* bar, std::string_view text);
    // Empties StaticText1..StaticText4.
    void ClearCompletionMarks();
    // Every change of a list makes it unsaved, and makes every result
    // computed from the lists out of date, exactly as a change of the
    // selection does.
    void CriteriaChanged();
    void AlternativesChanged();

    // ---- main window, menu, list files (app/form1.cpp, app/listfile_commands.cpp) ---------------
    void N2Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void N10Click();
    void N12Click();
    // The user's manual (app/help_window.cpp): F1 opens it at the section
    // of what has the focus, the function field at the preference functions.
    void wireManual();
    void ManualItemClick();
    HelpWindow* manual = nullptr;
    void OpenDMP();
    void SaveDMP();
    void OpenDMA();
    void SaveDMA();
    // The user turned to another page (app/page_guard.cpp).
    void PageControl1Change();

    // ---- undo and redo (editors/edit_commands.cpp) ------------------------------------------------
    void wireEditCommands();
    void N14Click();  // "Отменить"
    void N15Click();  // "Повторить"

    // ---- renaming in place (editors/renaming.cpp) ---------------------------------------------
    void wireRenaming();
    // Starts editing the name of the selected node of a tree, if it has one.
    void RenameSelected(TreeView* view);
    // The name the user confirmed for a node; a refused name gets a message.
    void RenameNode(Tree& list, Node* node, const std::string& name);
    // Finishes what is typed but not yet confirmed, as Enter would: a rename
    // in either tree, a nominal value in the value field. Every command that
    // reads, saves, replaces or leaves the lists runs it first, so that what
    // it sees includes what was typed.
    void FinishTyping();

    // ---- alternatives in line with the criteria (editors/reconcile.cpp) -----------------------
    void Button13Click();
    // How many alternatives "Согласовать со списком критериев" would change.
    std::size_t AlternativesOutOfLine() const;
    // The command's work: true when it changed the list, with the empty
    // value nodes it added, in list order.
    bool ReconcileAlternatives(std::vector<Node*>& added);
    // After the check's offer was taken: the alternatives page with the
    // values added by it selected and marked, and their count in the
    // context line. The check comes again on the next turn of the page.
    void ShowValuesToFill(const std::vector<Node*>& added);
    // The value nodes still to fill in since the last such offer; a node is
    // marked while it is one of these and its value is empty.
    std::unordered_set<const Node*> valuesToFill;

    // ---- files from outside, the caption, the keyboard (app/desktop.cpp) ------------------------
    void wireDesktop();
    // Opens list files named on the command line or dropped onto the window:
    // a .dmf as the criteria list, a .dma as the alternatives list, each
    // through the same command as the menu's, questions included.
    void OpenFiles(const QStringList& paths);
    // The caption names the open lists' files, "*" after one with unsaved data.
    void UpdateCaption();
    // Opens `path` as the criteria list (else the alternatives list) through
    // the menu's command: its unsaved-changes question, then the file as if
    // confirmed in the open dialog; a failure names the file. True when the
    // list now comes from that file.
    bool OpenListFile(bool asCriteria, const QString& path);

    // ---- new lists, whole decisions, examples, saving in place (app/file_commands.cpp) -----------
    QAction* NewItem;           // "Создать", Ctrl+N
    QAction* OpenDecisionItem;  // "Открыть решение…"
    QMenu* ExamplesMenu;        // "Примеры"
    QAction* SaveItem;          // "Сохранить", Ctrl+S
    QAction* SaveAsItem;        // "Сохранить как…", Ctrl+Shift+S
    FileDialog* OpenDecisionDialog;
    void wireFileCommands();
    // Starts new empty lists, after the questions about unsaved changes.
    void NewClick();
    // Opens a criteria list and the alternatives list of the same name beside it.
    void OpenDecisionClick();
    // Opens both lists of one of the program's examples (`base`: its files'
    // name in the resources) under the name `title`.
    bool OpenExample(const QString& base, const QString& title);
    // Saves the current page's list (both lists on the calculation page) to
    // its own file; a list without one asks for a name.
    void SaveClick();
    // Saves the current page's list under a name asked for.
    void SaveAsClick();
    // Both lists were just replaced by new ones standing under these names
    // (empty: none).
    void bothListsReplaced(const QString& criteriaName, const QString& alternativesName);

    // ---- alternatives from and to spreadsheet files (app/import/import_command.cpp) -------------
    QAction* ImportAlternativesItem = nullptr;  // "Импорт альтернатив…"
    QAction* ExportAlternativesItem = nullptr;  // "Экспорт альтернатив…"
    FileDialog* ImportDialog = nullptr;
    FileDialog* ExportDialog = nullptr;
    void wireSpreadsheetFiles();
    void ImportAlternativesClick();
    void ExportAlternativesClick();
    // Reads the spreadsheet file at `path`, shows the preview and writes what
    // it says into the alternatives list; a file that cannot be read is told
    // in a box. True when alternatives were written.
    bool ImportAlternativesFrom(const QString& path);

    // ---- recent list files (app/recent_files.cpp) ----------------------------------------------
    QMenu* RecentFiles;  // "Последние файлы"
    void wireRecentFiles();
    // Rebuilds the menu from the user's settings (missing files greyed).
    void FillRecentFiles();

    // ---- the window's size and place between runs (app/window_geometry.cpp) --------------------
    // Gives the window its starting geometry: the remembered one where it
    // still fits one of the screens' available areas (all screens when none
    // are given), else the designed size bounded by the first area, centred
    // there.
    void RestoreGeometry(const QList<QRect>& availableAreas = {});
    // Remembers size, place and maximised state in the user's settings.
    void SaveGeometry() const;
    // The least size at which every page shows whole, without a scroll bar:
    // its controls at their least size, its status line, the tabs and the
    // menu around them.
    QSize SizeForWholePages() const;

    // ---- criteria list editing (editors/criteria_editor.cpp) -----------------------------------------
    void wireCriteriaEditor();
    void TreeView1Enter();
    void TreeView1Change();
    void Edit1Enter();
    void Button1Enter();
    void Button2Enter();
    void Button3Enter();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // ---- preference and importance editing (editors/preference_editor.cpp) ------------------------------
    void wirePreferenceEditor();
    // The number fields and track bars show the numbers stored for the
    // selected criterion or value (0 where none is), writing nothing.
    void ShowStoredNumbers();
    void GroupBox2Enter();
    void ComboBox1Enter();
    void ComboBox1Change();
    void ComboBox1Exit();
    // The live check of the function field and the plot beside it.
    void CheckTypedFunction();
    void ShowFunctionPlot();
    void Button4Enter();
    void Button5Enter();
    void Button4Click();
    void Button5Click();
    void Edit2Enter();
    void TrackBar1Enter();
    void Edit2Change();
    void TrackBar1Change();
    void GroupBox3Enter();
    void Button6Enter();
    void Button6Click();
    void Edit3Enter();
    void TrackBar2Enter();
    void Edit3Change();
    void TrackBar2Change();

    // ---- alternatives editing (editors/alternatives_editor.cpp) --------------------------------------
    void wireAlternativesEditor();
    void TreeView2Enter();
    void TreeView2Change();
    void Edit4Enter();
    void Button7Enter();
    void Button8Enter();
    void Button7Click();
    void Button8Click();
    void Edit5Enter();
    void Edit5Change();
    void UpDown1Click(UpDownButton arrow);
    void Edit5Exit();
    // Takes the nominal value typed into the value field (Enter, leaving
    // the field); false when the text names no value and was refused.
    bool TakeTypedValue();
    // What "Добавить" does with a name: an alternative at the end with one
    // value node per criterion, in the criteria's order; one step, unsaved.
    Node* AddAlternative(const std::string& name);
    // What "Удалить" does to alternatives: they go with their value nodes.
    void RemoveAlternatives(const std::vector<Node*>& alternatives);

    // ---- the alternatives as a table (editors/alternatives_table_view.cpp) ---------------------
    void wireAlternativesTable();
    // Shows the alternatives page's table, else its tree; remembered between runs.
    void ShowAlternativesAsTable(bool table);
    bool AlternativesShownAsTable() const;

    // ---- calculation page (app/calculation_page.cpp) -------------------------------------------------
    void wireCalculationPage();
    // The three methods and the report.
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button9Click();
    void SaveTXT();
    // The decision analysis window (app/analysis/analysis_command.cpp).
    void Button14Click();
    // The decision report window (app/report/decision_report_command.cpp);
    // `printing`: with the print command as the default one.
    void DecisionReportClick(bool printing);

    // ---- choices of the calculation page (app/conversion_choice.cpp) -----------------------------------
    void wireConversionChoice();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void Edit6Change();
    void CheckBox1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    // The pages, each in its own file: editors/criteria_page.cpp,
    // editors/alternatives_page.cpp, app/calculation_page.cpp.
    void buildCriteriaPage();
    void buildAlternativesPage();
    void buildCalculationPage();
    void buildDialogs();
    // Deletes the trees and the table, which show the lists.
    void deleteListViews();
    void wireMainWindow();
    // The closing questions; false when the window must stay open.
    bool closeQuery();
    // Offers to save a list with unsaved data, before closing or before
    // another list replaces it. False when the user chose to stay (Cancel,
    // Escape) or asked to save and the list was not saved.
    bool offerSave(StatusBar* markBar, const std::string& question, const std::string& contextLine,
                   FileDialog* saveDialog);
    bool offerSaveCriteria();
    bool offerSaveAlternatives();
    // Saving onto an existing file other than `own` asks first; false: the
    // user wants another name.
    static bool mayReplace(const QString& name, const QString& own);
    // Enables undo and redo as the history and the page allow.
    void updateEditCommands();
    // The dialog-confirmed open of each list; `nameTheFile` for files from
    // outside the dialog, whose failure message names the file.
    bool openCriteria(bool nameTheFile);
    bool openAlternatives(bool nameTheFile);
    // A list file opened or saved successfully: the recent files and the
    // last folder used learn it.
    void listFileUsed(const QString& path, bool criteria);
    // Sets a list's save dialog (SaveDialog1, SaveDialog2) to propose the
    // list's own file, or for a list never saved its first name in the
    // folder of the other list, else in the last folder used, else in the
    // home folder.
    void proposeSave(FileDialog* saveDialog);
};

}  // namespace qv
