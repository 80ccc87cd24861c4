// Prints the MIME type the shared MIME database gives each file named on the
// command line, one per line, as a file manager would see it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = QCoreApplication::arguments().mid(1);
    if (files.isEmpty()) {
        QTextStream(stderr) << "usage: mime_probe FILE...\n";
        return 2;
    }
    QTextStream out(stdout);
    const QMimeDatabase db;
    for (const QString& file : files) out << db.mimeTypeForFile(file).name() << '\n';
    return 0;
}
