#include "outcome.h"

#include <QTest>

#include <memory>
#include <type_traits>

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
using orvanta::model::Failure;
using orvanta::model::Outcome;

// An outcome is tested before it is used: it never turns into a number or a bool by
// itself, so that a result cannot be added up or passed on as a flag unseen.
static_assert(!std::is_convertible_v<Outcome<>, bool>);
static_assert(!std::is_convertible_v<Outcome<int>, int>);

namespace {

Outcome<std::unique_ptr<int>> made(bool works)
{
    if (!works)
        return Failure{u"cannot"_s};
    return std::make_unique<int>(7);
}

// A failure of one step is the failure of the step that called it, kept copy and all.
Outcome<> passedOn(const Outcome<std::unique_ptr<int>> &inner)
{
    if (!inner)
        return inner.failure();
    return {};
}

} // namespace

class OutcomeTest : public QObject
{
    Q_OBJECT

private slots:
    void value_orWhyNot()
    {
        Outcome<std::unique_ptr<int>> worked = made(true);
        QVERIFY(worked);
        QCOMPARE(*worked.value(), 7);
        QCOMPARE(worked.reason(), QString());
        // A value that cannot be copied is taken out.
        const std::unique_ptr<int> taken = std::move(worked).value();
        QCOMPARE(*taken, 7);

        const Outcome<std::unique_ptr<int>> failed = made(false);
        QVERIFY(!failed);
        QCOMPARE(failed.reason(), u"cannot"_s);
        QCOMPARE(failed.failure().keptCopy, QString());
    }

    void noValue_orWhyNot()
    {
        const Outcome<> worked;
        QVERIFY(worked);
        QCOMPARE(worked.reason(), QString());

        const Outcome<> failed = Failure{.reason = u"full"_s, .keptCopy = u"/cache/a.bak"_s};
        QVERIFY(!failed);
        QCOMPARE(failed.reason(), u"full"_s);
        QCOMPARE(failed.failure().keptCopy, u"/cache/a.bak"_s);

        QVERIFY(passedOn(made(true)));
        const Outcome<> inner = passedOn(made(false));
        QVERIFY(!inner);
        QCOMPARE(inner.reason(), u"cannot"_s);
    }
};

QTEST_GUILESS_MAIN(OutcomeTest)
#include "test_outcome.moc"
