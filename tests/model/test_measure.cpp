/*
 * Checks which typed numbers would lose a fraction when stored as a whole number. The answer is
 * true only for a readable number within the 32-bit range whose fraction is not zero; other text
 * is kept as typed and loses nothing.
 */
#include "measure.h"

#include <QTest>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

// Which numbers the stored whole number changes: the editor says so at the field.
class MeasureTest : public QObject
{
    Q_OBJECT

private slots:
    void losesFraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loses");
        QTest::newRow("a half") << u"1.5"_s << true;
        QTest::newRow("size") << u"12.5"_s << true;
        QTest::newRow("rounds to zero") << u"0.4"_s << true;
        QTest::newRow("negative") << u"-0.5"_s << true;
        QTest::newRow("without integer part") << u".5"_s << true;
        QTest::newRow("blanks around") << u" 2.25 "_s << true;
        // The exponent counts: 125e-1 is 12.5, while 1.5e1 further down is 15 and whole.
        QTest::newRow("by exponent") << u"125e-1"_s << true;
        // As a double this would become 0 and the next one exactly 12, hiding the fraction. The
        // digits themselves have to decide, and the exponent is too long for an ordinary integer.
        QTest::newRow("tiny") << u"1e-999999999999999999999"_s << true;
        QTest::newRow("far after the point") << u"12.00000000000000000001"_s << true;
        // The same number in another form: the file holds what was meant.
        QTest::newRow("whole") << u"12"_s << false;
        QTest::newRow("zeros after the point") << u"12.000"_s << false;
        QTest::newRow("point without fraction") << u"12."_s << false;
        QTest::newRow("leading zeros") << u"014"_s << false;
        QTest::newRow("plus sign") << u"+7"_s << false;
        QTest::newRow("negative zero") << u"-0.0"_s << false;
        QTest::newRow("whole by exponent") << u"1.5e1"_s << false;
        // Zero stays zero under any exponent, so the huge one must not count as out of range or as
        // a fraction.
        QTest::newRow("zero with a huge exponent") << u"0e999999999999999999999"_s << false;
        // Kept as typed: outside the 32-bit range, or no number at all.
        QTest::newRow("out of range") << u"2147483647.5"_s << false;
        QTest::newRow("beyond any double") << u"1.5e400"_s << false;
        // The e begins a unit here, not an exponent, so this is no number.
        QTest::newRow("unit") << u"1.5em"_s << false;
        QTest::newRow("points") << u"12.5pt"_s << false;
        QTest::newRow("word") << u"normal"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("decimal comma") << u"12,5"_s << false;
    }
    void losesFraction()
    {
        QFETCH(QString, text);
        QFETCH(bool, loses);
        QCOMPARE(Measure::losesFraction(text), loses);
    }
};

QTEST_MAIN(MeasureTest)
#include "test_measure.moc"
