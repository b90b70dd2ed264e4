/*
 * Checks the conversion in both directions and the refusal of text the code page cannot hold. Each
 * test function reads its rows from the _data function of the same name, which Qt Test runs first.
 * The first pair compares exact bytes as well as the returned text, so two errors that cancel out
 * would still show; the second checks which character is named and the message built from it.
 */
#include "ui/framework/Cp1252Text.h"

#include "ui/testing/UiTest.h"

#include <QTest>

class Cp1252TextTest : public QObject {
    Q_OBJECT

private slots:
    // Texts the code page holds survive the way into the model and back,
    // including the bytes 0x80 to 0x9F, whose characters lie far from their
    // byte values.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Engine 2") << QByteArray("Engine 2");
        QTest::newRow("empty") << QString() << QByteArray();
        // The byte literal is split after \xDF because a hex escape takes in each hex digit that
        // follows, and 'e' is one.
        QTest::newRow("latin-1 letters") << QStringLiteral(u"Größe")
                                         << QByteArray(
                                                "Gr\xF6\xDF"
                                                "e");
        // The euro sign U+20AC is byte 0x80, and the quotes U+201C and U+201D are bytes 0x93 and
        // 0x94.
        QTest::newRow("euro and quotes") << QStringLiteral(u"€ \u201Cx\u201D") << QByteArray("\x80 \x93x\x94");
        QTest::newRow("S caron and Y diaeresis") << QStringLiteral(u"\u0160\u0178") << QByteArray("\x8A\x9F");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const std::string model(bytes.constData(), std::size_t(bytes.size()));

        // A recognisable start value shows that a successful conversion leaves the out parameter
        // alone.
        QString unstorable = QStringLiteral("unchanged");
        const std::optional<std::string> converted = ToModelText(text, &unstorable);
        QVERIFY(converted.has_value());
        QCOMPARE(QByteArray::fromStdString(*converted), bytes);
        QCOMPARE(unstorable, QStringLiteral("unchanged"));
        QCOMPARE(FromModelText(model), text);
    }

    // A character outside the code page is named, whole: one outside the
    // Basic Multilingual Plane is a surrogate pair in a QString.
    void namesTheFirstCharacterTheCodePageLacks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        QTest::newRow("cjk") << QStringLiteral(u"Motor \u4E2D\u6587") << QStringLiteral(u"\u4E2D");
        // The first letter has a byte, 0xE9, so the one to be named is the second.
        QTest::newRow("greek after a latin letter") << QStringLiteral(u"é\u03A9") << QStringLiteral(u"\u03A9");
        QTest::newRow("outside the BMP") << QStringLiteral(u"a\U0001F600b") << QStringLiteral(u"\U0001F600");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) << QStringLiteral(u"\uFFFD");
        QTest::newRow("lone low surrogate") << (QStringLiteral("ab") + QChar(0xDC00)) << QStringLiteral(u"\uFFFD");
    }
    void namesTheFirstCharacterTheCodePageLacks()
    {
        QFETCH(QString, text);
        QFETCH(QString, character);
        QString unstorable;
        QVERIFY(!ToModelText(text, &unstorable).has_value());
        QCOMPARE(unstorable, character);
        // The out parameter may be left out, and the refusal must be the same without it.
        QVERIFY(!ToModelText(text).has_value());
        QCOMPARE(UnstorableCharacterMessage(unstorable),
                 QStringLiteral("The character '%1' cannot be stored in a document.").arg(character));
    }
};

TESSEL_UI_TEST(Cp1252TextTest)

#include "Cp1252Text_test.moc"
