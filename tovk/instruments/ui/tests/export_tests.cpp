#include <QtTest>
class ExportTests : public QObject {
    Q_OBJECT
};
QTEST_MAIN(ExportTests)
#include "export_tests.moc"
