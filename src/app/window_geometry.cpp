// The main window's size and place between runs. It starts where the user
// left it, maximised or not, as long as that place still lies on one of the
// screens (a screen unplugged, a smaller resolution); otherwise at its
// designed size where the screen has room for it, smaller where it has not
// (the pages scroll), centred on the screen. The designed size grows to what
// the most demanding page needs to show whole.
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>

#include "app/form1.h"

namespace qv {

namespace {

const QSize kDesignedSize(853, 530);
// Before it is first shown the desktop has not framed the window yet: room
// for a usual border and title bar.
const QMargins kUsualFrame(4, 30, 4, 4);

const QString kGeometryKey = QStringLiteral("MainWindow/geometry");
const QString kMaximisedKey = QStringLiteral("MainWindow/maximised");

QMargins frameOf(const QWidget& window) {
    if (!window.isVisible()) return kUsualFrame;
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QList<QRect> screenAreas() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
    return areas;
}

}  // namespace

void TForm1::RestoreGeometry(const QList<QRect>& availableAreas) {
    const QList<QRect> areas = availableAreas.isEmpty() ? screenAreas() : availableAreas;
    if (areas.isEmpty()) return;
    const QMargins frame = frameOf(*this);
    const QSettings settings;
    const QRect remembered = settings.value(kGeometryKey).toRect();
    const bool maximised = settings.value(kMaximisedKey).toBool();
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    bool fits = false;
    if (remembered.isValid() && remembered.width() >= least.width() && remembered.height() >= least.height())
        for (const QRect& area : areas) fits = fits || area.contains(remembered.marginsAdded(frame));
    if (fits) {
        setGeometry(remembered);
    } else {
        const QRect area = areas.first();
        const QSize room = area.marginsRemoved(frame).size();
        const QSize size = kDesignedSize.expandedTo(SizeForWholePages()).boundedTo(room);
        const QSize outer = size.grownBy(frame);
        const QPoint topLeft = area.topLeft() + QPoint((area.width() - outer.width()) / 2 + frame.left(),
                                                       (area.height() - outer.height()) / 2 + frame.top());
        setGeometry(QRect(topLeft, size));
    }
    if (fits && maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

QSize TForm1::SizeForWholePages() const {
    QSize sheets;
    for (QWidget* sheet : {TabSheet1, TabSheet2, TabSheet3}) {
        const auto* scroll = sheet->findChild<QScrollArea*>(sheet->objectName() + QStringLiteral("Scroll"));
        const QLayout* outer = sheet->layout();
        if (!scroll || !scroll->widget() || !outer) continue;
        // The scrolled controls at their least size, and below them what
        // else the page holds (its status line) at its own.
        QSize need = scroll->widget()->minimumSizeHint();
        const QMargins m = outer->contentsMargins();
        need += QSize(m.left() + m.right(), m.top() + m.bottom());
        for (int i = 0; i < outer->count(); ++i) {
            const QWidget* other = outer->itemAt(i)->widget();
            if (!other || other == scroll || other->isHidden()) continue;
            need.rheight() += other->sizeHint().height() + outer->spacing();
            need.setWidth(std::max(need.width(), other->minimumSizeHint().width() + m.left() + m.right()));
        }
        sheets = sheets.expandedTo(need);
    }
    // Around the pages: the notebook's tabs and frame, and the menu.
    const auto* stack = PageControl1->findChild<QStackedWidget*>();
    QSize around = stack ? PageControl1->minimumSizeHint() - stack->minimumSizeHint() : QSize();
    around = around.expandedTo(QSize(0, 0));
    const int menu = menuBar() ? menuBar()->sizeHint().height() : 0;
    return sheets + around + QSize(0, menu);
}

void TForm1::SaveGeometry() const {
    QSettings settings;
    // The size and place to come back to from the maximised state too.
    settings.setValue(kGeometryKey, normalGeometry());
    settings.setValue(kMaximisedKey, isMaximized());
}

}  // namespace qv
