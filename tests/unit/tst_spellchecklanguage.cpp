// Which dictionary the spelling is checked with, from the desk's locale and
// the dictionaries there are.
#include "browser/spellchecklanguage.h"

#include <QTest>

class TestSpellCheckLanguage : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestSpellCheckLanguage::choice_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("dictionaries");
    QTest::addColumn<QString>("language");
    const QStringList usual{"de_DE", "en_GB", "en_US", "fr_FR"};
    QTest::newRow("German desk") << "de_DE" << usual << "de_DE";
    QTest::newRow("British desk") << "en_GB" << usual << "en_GB";
    QTest::newRow("American desk") << "en_US" << usual << "en_US";
    QTest::newRow("hyphenated dictionary") << "de_DE" << QStringList{"de-DE", "en-US"} << "de-DE";
    QTest::newRow("any case") << "de_DE" << QStringList{"DE-de", "en-US"} << "DE-de";
    QTest::newRow("Austrian desk, German of Germany") << "de_AT" << usual << "de_DE";
    QTest::newRow("Swiss French desk") << "fr_CH" << usual << "fr_FR";
    QTest::newRow("Irish desk, first English given") << "en_IE" << usual << "en_GB";
    QTest::newRow("language alone") << "de" << usual << "de_DE";
    QTest::newRow("dictionary of a language alone")
        << "de_AT" << QStringList{"de", "en-US"} << "de";
    QTest::newRow("no Polish dictionary") << "pl_PL" << usual << "en_US";
    QTest::newRow("C locale") << "C" << usual << "en_US";
    QTest::newRow("empty locale") << "" << usual << "en_US";
    QTest::newRow("another language's territory is no match")
        << "en_DE" << QStringList{"de_DE", "en_US"} << "en_US";
    QTest::newRow("British English is no fallback")
        << "pl_PL" << QStringList{"de-DE", "en-GB"} << "";
    QTest::newRow("hyphenated English for the rest")
        << "pl_PL" << QStringList{"de-DE", "en-US"} << "en-US";
    QTest::newRow("no English either") << "pl_PL" << QStringList{"de-DE", "fr-FR"} << "";
    QTest::newRow("no dictionaries") << "en_US" << QStringList() << "";
}

void TestSpellCheckLanguage::choice()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, dictionaries);
    QFETCH(QString, language);
    QCOMPARE(spellCheckLanguage(locale, dictionaries), language);
}

QTEST_GUILESS_MAIN(TestSpellCheckLanguage)
#include "tst_spellchecklanguage.moc"
