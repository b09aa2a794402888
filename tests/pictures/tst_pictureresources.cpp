// The pictures as a program that links the `pictures` library finds them: as resources, without
// Q_INIT_RESOURCE, each identical to its committed file.

#include "committedfiles.h"
#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QTest>

// Qt Test calls resource_data() first and then runs resource() once for each row it added, so a
// bad picture fails under its own name while the others still run.
class TestPictureResources : public QObject {
    Q_OBJECT

private slots:
    void resource_data();
    void resource();
};

void TestPictureResources::resource_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    for (int tile = pictures::FirstPictureTile; tile <= pictures::LastPictureTile; ++tile) {
        const std::string_view file = pictures::tilePictureFile(tile);
        // The length is passed because a string_view need not end in a null character.
        const QString name = QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
        QTest::newRow(qPrintable(name)) << pictures::tilePicturePath(tile) << name << QSize(233, 216);
    }
    for (const int size : pictures::IconSizes) {
        const QString name = QStringLiteral("icon-%1.png").arg(size);
        QTest::newRow(qPrintable(name)) << pictures::iconPath(size) << name << QSize(size, size);
    }
}

void TestPictureResources::resource() {
    QFETCH(QString, resource);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QVERIFY(resource.startsWith(QLatin1String(":/pictures/")));
    QFile compiled(resource);
    QVERIFY2(compiled.open(QIODevice::ReadOnly), qPrintable(resource));
    const QByteArray stored = committed::readBytes(committed::path(file.toStdString()));
    // An empty read of the committed file fails here, so two empty byte arrays cannot pass as
    // identical below.
    QVERIFY2(!stored.isEmpty(), qPrintable(file));
    QVERIFY(compiled.readAll() == stored);
    // A picture that cannot be decoded gives a null QImage of size 0x0, which differs from the
    // expected size.
    QCOMPARE(QImage(resource).size(), size);
}

QTEST_GUILESS_MAIN(TestPictureResources)
#include "tst_pictureresources.moc"
