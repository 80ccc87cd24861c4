#include "platform/treeview.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHeaderView>
#include <QFontMetrics>
#include <QPalette>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/text_edge.h"

namespace qv {

namespace {
// A row shows at most this many characters of its node's text: far more than
// any window is wide, while laying out a text costs time in proportion to
// its whole length (a list file with a line of many megabytes would keep
// the window from painting for minutes). A longer text ends in an ellipsis.
constexpr std::size_t kShownChars = 4096;

QString shownText(const std::string& text) {
    if (text.size() <= kShownChars) return toQString(text);
    return toQString(std::string_view(text).substr(0, kShownChars)) + QChar(0x2026);
}
}  // namespace

// The list as a Qt item model. Every index points at its node; nothing is
// copied, so a list of any size opens in constant time and only the rows
// on screen are converted for display.
class TreeModel : public QAbstractItemModel, public TreeObserver {
public:
    TreeModel(Tree& tree, TreeView* view) : QAbstractItemModel(view), tree_(tree), view_(view) {
        tree_.addObserver(this);
    }
    ~TreeModel() override { tree_.removeObserver(this); }

    Node* nodeAt(const QModelIndex& index) const {
        return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
    }
    QModelIndex indexOf(const Node* node) const {
        return node ? createIndex(static_cast<int>(node->index()), 0, const_cast<Node*>(node)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
        const Node* p = nodeAt(parent);
        Node* node = p ? p->child(static_cast<std::size_t>(row)) : tree_.root(static_cast<std::size_t>(row));
        return createIndex(row, 0, node);
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const Node* node = nodeAt(child);
        return node ? indexOf(node->parent()) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.column() > 0) return 0;
        const Node* p = nodeAt(parent);
        return static_cast<int>(p ? p->childCount() : tree_.rootCount());
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override { return rowCount(parent) > 0; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (nameOf(nodeAt(index))) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const Node* node = nodeAt(index);
        if (!node) return {};
        if (role == Qt::DisplayRole) return shownText(node->text());
        if (role == Qt::BackgroundRole && view_->IsMarked && view_->IsMarked(node))
            return QColor(255, 236, 179);  // a soft amber, readable under the selection's colour too
        if (role == Qt::EditRole) {
            const std::optional<std::string> name = nameOf(node);
            return name ? QVariant(toQString(*name)) : QVariant();
        }
        return {};
    }
    // The list is changed by the rename handler, never by the view: the
    // confirmed name is handed over once the editor has closed (its boxes
    // would otherwise take the focus from an editor still closing), or
    // earlier by FinishRename.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !nodeAt(index) || !view_->OnRename) return false;
        view_->pendingRename_ = TreeView::PendingRename{QPersistentModelIndex(index), fromQString(value.toString())};
        QMetaObject::invokeMethod(
            view_, [view = view_] { view->applyPendingRename(); }, Qt::QueuedConnection);
        return false;
    }

    // ---- the list tells of its changes
    void beforeInsert(Node* parent, std::size_t row) override {
        insertParent_ = parent;
        insertRow_ = row;
        beginInsertRows(indexOf(parent), static_cast<int>(row), static_cast<int>(row));
    }
    void afterInsert() override {
        endInsertRows();
        view_->widenFor(insertParent_ ? insertParent_->child(insertRow_) : tree_.root(insertRow_));
    }
    void beforeRemove(Node* node) override {
        view_->syncing_ = true;
        beginRemoveRows(indexOf(node->parent()), static_cast<int>(node->index()), static_cast<int>(node->index()));
    }
    void afterRemove() override {
        endRemoveRows();
        view_->syncing_ = false;
        view_->scheduleFit();
        // The list may have dropped its selection with the removed node; the
        // new selected node, if any, is reported right after.
        view_->showSelection(tree_.selected());
    }
    void textChanged(Node* node) override {
        // A row under a collapsed parent is not shown: the view reads it anew
        // when the parent opens. Telling it of each such row would cost a
        // search of the shown rows every time (a rename rewrites thousands).
        Node* parent = node->parent();
        if (!parent || view_->isExpanded(indexOf(parent))) {
            const QModelIndex i = indexOf(node);
            emit dataChanged(i, i, {Qt::DisplayRole});
        }
        view_->widenFor(node);
    }
    void beforeReset() override {
        view_->syncing_ = true;
        beginResetModel();
    }
    void afterReset() override {
        endResetModel();
        view_->syncing_ = false;
        view_->scheduleFit();
        view_->showSelection(tree_.selected());
    }
    void selectionChanged(Node* selected) override { view_->listSelectionChanged(selected); }

    // Children rearranged at once: the rows are laid out anew, and the rows
    // the view keeps track of (expanded, current) follow their nodes.
    void beforeRearrange(Node* parent) override {
        view_->syncing_ = true;
        emit layoutAboutToBeChanged(parent ? QList<QPersistentModelIndex>{indexOf(parent)}
                                           : QList<QPersistentModelIndex>{});
    }
    void afterRearrange(Node*) override {
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before) {
            Node* node = nodeAt(i);
            after.push_back(node && inList(node) ? indexOf(node) : QModelIndex());
        }
        changePersistentIndexList(before, after);
        emit layoutChanged();
        view_->syncing_ = false;
        view_->scheduleFit();
        view_->showSelection(tree_.selected());
    }

private:
    std::optional<std::string> nameOf(const Node* node) const {
        if (!node || !view_->NameOf) return std::nullopt;
        return view_->NameOf(node);
    }
    // Whether a node (alive, possibly held aside) is part of the list now.
    bool inList(const Node* node) const {
        for (const Node* n = node; n; n = n->parent()) {
            const Node* p = n->parent();
            const std::size_t count = p ? p->childCount() : tree_.rootCount();
            if (n->index() >= count || (p ? p->child(n->index()) : tree_.root(n->index())) != n) return false;
        }
        return true;
    }

    Tree& tree_;
    TreeView* view_;
    Node* insertParent_ = nullptr;
    std::size_t insertRow_ = 0;
};

// The editor of a name in place: the fixed-pitch font of the list and the
// length limit of the field that made the name.
class NameDelegate : public QStyledItemDelegate {
public:
    explicit NameDelegate(TreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("NameEditor"));
        view_->nameEditor_ = editor;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setFont(fixedFont());
            const Node* node = view_->nodeAt(index);
            const int limit = node && view_->NameLimit ? view_->NameLimit(node) : 0;
            if (limit > 0) line->setMaxLength(limit);
        }
        return editor;
    }

private:
    TreeView* view_;
};

TreeView::TreeView(const char* name, Tree& tree, QWidget* parent)
    : Control(name, parent), tree_(tree), model_(new TreeModel(tree, this)) {
    setModel(model_);
    setFont(fixedFont());
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(16);
    // Names are edited in place only on F2 or the context menu's command: a
    // double click keeps expanding and collapsing.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new NameDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One column, at least as wide as the view and as wide as the widest text.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    fitColumnToList();
    // The selection stays as visible when the view loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (syncing_) return;
        Node* node = nodeAt(current);
        if (node == tree_.selected()) return;
        tree_.select(node);  // reported back through selectionChanged
    });
}

TreeView::~TreeView() {
    // The model leaves the list's observers before the list can go.
    delete model_;
}

QModelIndex TreeView::indexOf(const Node* node) const { return model_->indexOf(node); }

Node* TreeView::nodeAt(const QModelIndex& index) const { return model_->nodeAt(index); }

bool TreeView::EditSelectedName() {
    Node* node = tree_.selected();
    if (!node || !NameOf || !NameOf(node)) return false;
    const QModelIndex i = indexOf(node);
    scrollTo(i);
    setCurrentIndex(i);
    edit(i);
    return state() == QAbstractItemView::EditingState;
}

void TreeView::FinishRename() {
    if (state() == QAbstractItemView::EditingState && nameEditor_) {
        QWidget* editor = nameEditor_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    applyPendingRename();
}

void TreeView::applyPendingRename() {
    if (!pendingRename_) return;
    const PendingRename pending = std::move(*pendingRename_);
    pendingRename_.reset();
    if (Node* node = nodeAt(pending.index)) fire(OnRename, node, pending.name);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
    // The editor has handed its name over as the click took its focus.
    applyPendingRename();
    Control::mousePressEvent(event);
}

void TreeView::MakeVisible(Node* node) {
    if (node) scrollTo(indexOf(node));
}

int TreeView::extentOf(const Node* node) const {
    // Glyphs are placed at fractional advances: measure a long run once.
    static const qreal charWidth = QFontMetricsF(fixedFont()).horizontalAdvance(QString(100, QLatin1Char('W'))) / 100;
    const std::size_t shown = std::min(node->text().size(), kShownChars + 1);
    return (node->level() + 1) * indentation() + static_cast<int>(std::ceil(shown * charWidth));
}

void TreeView::widenFor(const Node* node) {
    const int extent = extentOf(node);
    if (extent <= columnWidth_) return;
    columnWidth_ = extent;
    applyColumnWidth();
}

void TreeView::scheduleFit() {
    if (fitDue_) return;
    fitDue_ = true;
    QTimer::singleShot(0, this, [this] {
        fitDue_ = false;
        fitColumnToList();
    });
}

void TreeView::fitColumnToList() {
    int widest = 0;
    for (const Node* n = tree_.first(); n; n = tree_.next(n)) widest = std::max(widest, extentOf(n));
    columnWidth_ = widest;
    applyColumnWidth();
}

void TreeView::applyColumnWidth() {
    const int width = columnWidth_ + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // The section stretches to the view's width when the texts are narrower.
    header()->setMinimumSectionSize(width);
    header()->resizeSection(0, width);
}

void TreeView::showEvent(QShowEvent* event) {
    Control::showEvent(event);
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

void TreeView::focusInEvent(QFocusEvent* event) {
    // Qt makes the first node current when a view first gets the focus by the
    // keyboard; the list's selection is not the view's to choose.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    Control::focusInEvent(event);
    syncing_ = wasSyncing;
    if (nodeAt(currentIndex()) != tree_.selected()) showSelection(tree_.selected());
}

QItemSelectionModel::SelectionFlags TreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void TreeView::showSelection(Node* node) {
    const bool wasSyncing = syncing_;
    syncing_ = true;
    if (node) {
        const QModelIndex i = indexOf(node);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A hidden view (the other page, or the table shown instead) lays
        // its rows out only when it is shown, and scrolls there then: a
        // thousand nodes removed one by one must not lay it out a thousand times.
        if (isVisible()) scrollTo(i);
    } else {
        selectionModel()->clear();
    }
    syncing_ = wasSyncing;
}

void TreeView::listSelectionChanged(Node* node) {
    showSelection(node);
    fire(OnChange);
}

}  // namespace qv
