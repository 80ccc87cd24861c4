#include "app/application.h"

#include <QApplication>

namespace qv {
int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Quorvane");
    return 0;
}
}  // namespace qv
