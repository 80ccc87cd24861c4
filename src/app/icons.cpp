/*
 * Builds icons from PNG drawings compiled into the program, one per size, such as
 * :/icons/exit-16.png; the two menu icons prefer the desktop theme's picture.
 */
#include "app/icons.h"

#include <QString>

// Resources of a static library must be registered by hand.
static void registerIconResources() { Q_INIT_RESOURCE(icons); }

namespace qv {
namespace {

QIcon fromResources(const QString& name, std::initializer_list<int> sizes) {
    // The static initialiser registers the resources once, on the first call, before addFile looks
    // up a path.
    static const bool registered = (registerIconResources(), true);
    (void)registered;
    QIcon icon;
    for (int s : sizes) icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(s), QSize(s, s));
    return icon;
}

}  // namespace

QIcon programIcon() { return fromResources(QStringLiteral("quorvane"), {16, 32, 48, 64, 128, 256}); }

QIcon exitIcon() {
    return QIcon::fromTheme(QStringLiteral("application-exit"), fromResources(QStringLiteral("exit"), {16, 32}));
}

QIcon aboutIcon() {
    return QIcon::fromTheme(QStringLiteral("help-about"), fromResources(QStringLiteral("about"), {16, 32}));
}

}  // namespace qv
