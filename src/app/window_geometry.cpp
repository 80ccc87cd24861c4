// The main window's size and place between runs. It starts where the user
// left it, maximised or not, as long as that place still lies on one of the
// screens (a screen unplugged, a smaller resolution); otherwise at its
// designed size where the screen has room for it, smaller where it has not
// (the pages scroll), centred on the screen.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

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
        const QSize size = kDesignedSize.boundedTo(room);
        const QSize outer = size.grownBy(frame);
        const QPoint topLeft = area.topLeft() + QPoint((area.width() - outer.width()) / 2 + frame.left(),
                                                       (area.height() - outer.height()) / 2 + frame.top());
        setGeometry(QRect(topLeft, size));
    }
    if (fits && maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::SaveGeometry() const {
    QSettings settings;
    // The size and place to come back to from the maximised state too.
    settings.setValue(kGeometryKey, normalGeometry());
    settings.setValue(kMaximisedKey, isMaximized());
}

}  // namespace qv
