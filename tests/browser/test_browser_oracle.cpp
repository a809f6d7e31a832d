// The harness that asks headless chromium what it computes and which faces it draws with.
// Whatever fonts the machine has, no face is named in an expected value: an element's faces
// are compared with the faces the browser reports for another element.
#include "chromiumoracle.h"
#include "testfiles.h"

#include <QDirIterator>
#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using orvanta::model::test::ChromiumOracle;
using orvanta::model::test::ElementReport;

namespace {

QString page(const QString &style, const QString &body)
{
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"_s + style +
           u"</style></head><body>"_s + body + u"</body></html>"_s;
}

// The same text for every sample, so that their faces draw the same glyphs.
const QString sampleText = u"Sphinx of black quartz, judge my vow"_s;

QString sample(const QString &id, const QString &style)
{
    return u"<p id=\"%1\" style=\"%2\">%3</p>"_s.arg(id, style, sampleText);
}

int glyphsOf(const ElementReport &report)
{
    int glyphs = 0;
    for (const auto &font : report.fonts)
        glyphs += font.glyphCount;
    return glyphs;
}

// An installed TrueType face to serve as a web font; fonts-dejavu-core is one of the
// packages the suite needs.
QString installedTrueTypeFile()
{
    const QString preferred = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
    if (QFile::exists(preferred))
        return preferred;
    QDirIterator fonts(u"/usr/share/fonts"_s, {u"*.ttf"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    return fonts.hasNext() ? fonts.next() : QString();
}

// Sets an environment variable for one test and puts back what it was.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Serves a font over HTTP on the loopback address and holds every answer back for a while,
// so that the face is still loading when the page has loaded.
class SlowFontServer : public QThread
{
public:
    SlowFontServer(const QByteArray &font, int delayMs) : m_font(font), m_delayMs(delayMs) {}
    ~SlowFontServer() override
    {
        m_stop = true;
        wait();
    }
    SlowFontServer(const SlowFontServer &) = delete;
    SlowFontServer &operator=(const SlowFontServer &) = delete;

    // The port it listens on, once it does; 0 if it cannot.
    quint16 port()
    {
        m_listening.acquire();
        return m_port;
    }
    int served() const { return m_served; }

protected:
    void run() override
    {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost))
            m_port = server.serverPort();
        m_listening.release();
        if (m_port == 0)
            return;
        // The browser may open a connection it never sends a request on.
        std::vector<std::unique_ptr<QTcpSocket>> connections;
        std::vector<QByteArray> requests;
        while (!m_stop) {
            if (server.waitForNewConnection(20)) {
                while (QTcpSocket *socket = server.nextPendingConnection()) {
                    connections.emplace_back(socket);
                    requests.emplace_back();
                }
            }
            for (std::size_t i = 0; i < connections.size(); ++i) {
                QTcpSocket &socket = *connections[i];
                if (socket.state() != QAbstractSocket::ConnectedState)
                    continue;
                socket.waitForReadyRead(0);
                requests[i] += socket.readAll();
                if (!requests[i].contains("\r\n\r\n"))
                    continue;
                requests[i].clear();
                QThread::msleep(m_delayMs);
                socket.write("HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\n"
                             "Access-Control-Allow-Origin: *\r\nConnection: close\r\n"
                             "Content-Length: " +
                             QByteArray::number(m_font.size()) + "\r\n\r\n" + m_font);
                while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000)) {
                }
                socket.disconnectFromHost();
                ++m_served;
            }
        }
    }

private:
    const QByteArray m_font;
    const int m_delayMs;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_served = 0;
    QSemaphore m_listening;
    quint16 m_port = 0;
};

} // namespace

class BrowserOracleTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // One browser for the whole test, as the engine's comparison tables use it.
    ChromiumOracle m_oracle;

    QString m_why;

    // The one element the selector matches on the page; nothing, with m_why, otherwise.
    std::optional<ElementReport> only(const QString &selector, const QStringList &properties = {})
    {
        const QList<ElementReport> reports = m_oracle.inspect(selector, properties);
        m_why = m_oracle.error();
        if (m_why.isEmpty() && reports.size() != 1)
            m_why = u"%1 matches %2 elements"_s.arg(selector).arg(reports.size());
        if (!m_why.isEmpty())
            return std::nullopt;
        return reports.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_oracle.start(), qPrintable(m_oracle.error()));
        QVERIFY2(m_oracle.product().contains(u"Chrome/"_s), qPrintable(m_oracle.product()));
    }

    void defaultExecutable_takesTheEnvironmentsBrowserFirst()
    {
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        {
            EnvironmentOverride unset("ORVANTA_TEST_CHROMIUM", QByteArray());
            QCOMPARE(ChromiumOracle::defaultExecutable(), chromium);
        }
        EnvironmentOverride other("ORVANTA_TEST_CHROMIUM", "/opt/chromium-150/chromium");
        QCOMPARE(ChromiumOracle::defaultExecutable(), u"/opt/chromium-150/chromium"_s);
    }

    // A start that cannot succeed says why, and within the timeout.
    void start_failsWithAReason_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reason");

        const QString silent = m_dir.filePath(u"silent-browser"_s);
        QVERIFY(writeBytes(silent, "#!/bin/sh\nexec sleep 60\n"));
        QVERIFY(
            QFile::setPermissions(silent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QTest::newRow("none installed") << QString() << u"chromium is not installed"_s;
        QTest::newRow("no such program")
            << m_dir.filePath(u"missing/chromium"_s) << u"no such program"_s;
        QTest::newRow("a folder") << m_dir.path() << u"no such program"_s;
        QTest::newRow("ends at once")
            << QStandardPaths::findExecutable(u"false"_s) << u"ended (exit status 1)"_s;
        QTest::newRow("never answers") << silent << u"no answer to Browser.getVersion"_s;
    }

    void start_failsWithAReason()
    {
        QFETCH(QString, program);
        QFETCH(QString, reason);
        ChromiumOracle oracle(program);
        oracle.setTimeout(2000);
        QVERIFY(!oracle.start());
        QVERIFY2(oracle.error().contains(reason), qPrintable(oracle.error()));
        QVERIFY(!oracle.isRunning());
        QVERIFY(!oracle.open(page(QString(), sample(u"a"_s, QString()))));
    }

    void monospace_isDrawnInAPlatformFace()
    {
        QVERIFY2(m_oracle.open(page(QString(), sample(u"mono"_s, u"font-family: monospace"_s))),
                 qPrintable(m_oracle.error()));
        const auto mono = only(u"#mono"_s, {u"font-family"_s});
        QVERIFY2(mono, qPrintable(m_why));
        QCOMPARE(mono->computed.value(u"font-family"_s), u"monospace"_s);
        QVERIFY(!mono->fonts.isEmpty());
        QVERIFY(!mono->primaryFamily().isEmpty());
        QVERIFY(!mono->fonts.first().postScriptName.isEmpty());
        QVERIFY(!mono->fonts.first().isCustomFont);
        // Every letter and space of the sample is drawn in some face.
        QCOMPARE(glyphsOf(*mono), int(sampleText.size()));
    }

    // Each element reports its own computed values, in document order.
    void fontSize_isTheBrowsersComputedValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("computed");

        QTest::newRow("px") << u"12px"_s << u"12px"_s;
        QTest::newRow("em") << u"1.5em"_s << u"24px"_s;
        QTest::newRow("percentage") << u"150%"_s << u"24px"_s;
        QTest::newRow("pt") << u"12pt"_s << u"16px"_s;
        QTest::newRow("keyword") << u"x-large"_s << u"24px"_s;
        QTest::newRow("relative keyword") << u"larger"_s << u"19.2px"_s;
        QTest::newRow("calc") << u"calc(10px + 0.5em)"_s << u"18px"_s;
        QTest::newRow("ignored") << u"12 px"_s << u"16px"_s;
    }

    void fontSize_isTheBrowsersComputedValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, computed);
        QVERIFY2(m_oracle.open(page(u"p { font-size: 16px; } #a { font-size: %1; }"_s.arg(value),
                                    sample(u"a"_s, QString()) + sample(u"b"_s, QString()) +
                                        sample(u"c"_s, u"font-size: 10px"_s))),
                 qPrintable(m_oracle.error()));
        const QList<ElementReport> samples = m_oracle.inspect(u"p"_s, {u"font-size"_s});
        QVERIFY2(m_oracle.error().isEmpty(), qPrintable(m_oracle.error()));
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.at(0).computed.value(u"font-size"_s), computed);
        QCOMPARE(samples.at(1).computed.value(u"font-size"_s), u"16px"_s);
        QCOMPARE(samples.at(2).computed.value(u"font-size"_s), u"10px"_s);
    }

    // A family that names nothing installed gives way to the next entry, and a list of
    // nothing installed to the browser's default face.
    void missingFamily_fallsBack()
    {
        QVERIFY2(m_oracle.open(page(QString(),
                                    sample(u"mono"_s, u"font-family: monospace"_s) +
                                        sample(u"missingThenMono"_s,
                                               u"font-family: NoSuchFontOrvanta, monospace"_s) +
                                        sample(u"default"_s, QString()) +
                                        sample(u"missing"_s, u"font-family: NoSuchFontOrvanta"_s))),
                 qPrintable(m_oracle.error()));
        const auto mono = only(u"#mono"_s);
        QVERIFY2(mono, qPrintable(m_why));
        const auto missingThenMono = only(u"#missingThenMono"_s);
        QVERIFY2(missingThenMono, qPrintable(m_why));
        const auto byDefault = only(u"#default"_s);
        QVERIFY2(byDefault, qPrintable(m_why));
        const auto missing = only(u"#missing"_s, {u"font-family"_s});
        QVERIFY2(missing, qPrintable(m_why));

        QVERIFY(!mono->primaryFamily().isEmpty());
        QVERIFY(!byDefault->primaryFamily().isEmpty());
        // The browser's default is not its monospace face: the comparisons below can fail.
        QVERIFY2(mono->primaryFamily() != byDefault->primaryFamily(),
                 qPrintable(mono->primaryFamily()));
        QCOMPARE(missingThenMono->fonts, mono->fonts);
        QCOMPARE(missing->fonts, byDefault->fonts);
        QCOMPARE(missing->computed.value(u"font-family"_s), u"NoSuchFontOrvanta"_s);
    }

    // The faces are read once the page's fonts are ready: a web font that loads is the face
    // of its text, one that fails leaves the text to the next family. A font served late is
    // still loading when the page's load event fires.
    void webFont_isReadOnceTheFontsAreReady_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("status");

        QTest::newRow("data URL, loads") << false << true << u"loaded"_s;
        QTest::newRow("data URL, fails") << false << false << u"error"_s;
        QTest::newRow("served late, loads") << true << true << u"loaded"_s;
        QTest::newRow("served late, fails") << true << false << u"error"_s;
    }

    void webFont_isReadOnceTheFontsAreReady()
    {
        QFETCH(bool, served);
        QFETCH(bool, valid);
        QFETCH(QString, status);
        QByteArray data = "not a font at all";
        if (valid) {
            const QString file = installedTrueTypeFile();
            QVERIFY2(!file.isEmpty(), "no TrueType font under /usr/share/fonts");
            QFile font(file);
            QVERIFY2(font.open(QIODevice::ReadOnly), qPrintable(file));
            data = font.readAll();
        }
        SlowFontServer server(data, 1000);
        QString source = u"data:font/ttf;base64,"_s + QString::fromLatin1(data.toBase64());
        if (served) {
            server.start();
            const quint16 port = server.port();
            QVERIFY2(port != 0, "the font server does not listen");
            source = u"http://127.0.0.1:%1/font.ttf"_s.arg(port);
        }
        // Blocking display: until the face has loaded, the browser draws the text in the
        // next family, invisibly.
        const QString fontFace = u"@font-face { font-family: OrvantaWebFont; font-display: block; "
                                 "src: url(%1) format(\"truetype\"); }"_s.arg(source);
        // The face's text appears once the page has loaded, so the face is still loading
        // when the load event has fired: a page's fonts hold back its load event.
        const QString body = u"<p id=\"web\" style=\"font-family: OrvantaWebFont, monospace\" "
                             "hidden>"_s +
                             sampleText + u"</p>"_s +
                             sample(u"mono"_s, u"font-family: monospace"_s) +
                             u"<script>addEventListener('load', () => "
                             "document.getElementById('web').hidden = false);</script>"_s;
        QVERIFY2(m_oracle.open(page(fontFace, body)), qPrintable(m_oracle.error()));
        QJsonValue statuses;
        QVERIFY2(m_oracle.evaluate(u"[...document.fonts].map((f) => f.status).join()"_s, &statuses),
                 qPrintable(m_oracle.error()));
        QCOMPARE(statuses.toString(), status);
        // The browser may have read the answer before the server has counted it.
        if (served)
            QTRY_COMPARE_WITH_TIMEOUT(server.served(), 1, 10000);

        const auto web = only(u"#web"_s);
        QVERIFY2(web, qPrintable(m_why));
        const auto mono = only(u"#mono"_s);
        QVERIFY2(mono, qPrintable(m_why));
        QVERIFY(!web->fonts.isEmpty());
        QCOMPARE(web->fonts.first().isCustomFont, valid);
        QCOMPARE(glyphsOf(*web), int(sampleText.size()));
        if (valid)
            QVERIFY(web->fonts != mono->fonts);
        else
            QCOMPARE(web->fonts, mono->fonts);
    }

    // One browser serves a table of hundreds of rows, each element with its own values.
    void manyRows_areReportedInDocumentOrder()
    {
        constexpr int rows = 300;
        QString body;
        for (int i = 0; i < rows; ++i)
            body += sample(u"row%1"_s.arg(i), u"font-size: %1px"_s.arg(10 + i * 0.25));
        QVERIFY2(m_oracle.open(page(QString(), body)), qPrintable(m_oracle.error()));
        const QList<ElementReport> reports = m_oracle.inspect(u"p"_s, {u"font-size"_s});
        QVERIFY2(m_oracle.error().isEmpty(), qPrintable(m_oracle.error()));
        QCOMPARE(reports.size(), rows);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(reports.at(i).computed.value(u"font-size"_s), u"%1px"_s.arg(10 + i * 0.25));
            QVERIFY(!reports.at(i).fonts.isEmpty());
        }
    }

    void inspect_ofWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QString>("error");

        QTest::newRow("no element") << u"h1"_s << QStringList{u"font-size"_s} << QString();
        QTest::newRow("not a selector")
            << u"p["_s << QStringList{u"font-size"_s} << u"DOM.querySelectorAll"_s;
        QTest::newRow("no such property")
            << u"p"_s << QStringList{u"font-size"_s, u"font-fmaily"_s} << u"font-fmaily"_s;
    }

    void inspect_ofWhatIsNotThere()
    {
        QFETCH(QString, selector);
        QFETCH(QStringList, properties);
        QFETCH(QString, error);
        QVERIFY2(m_oracle.open(page(QString(), sample(u"a"_s, QString()))),
                 qPrintable(m_oracle.error()));
        QVERIFY(m_oracle.inspect(selector, properties).isEmpty());
        if (error.isEmpty())
            QVERIFY2(m_oracle.error().isEmpty(), qPrintable(m_oracle.error()));
        else
            QVERIFY2(m_oracle.error().contains(error), qPrintable(m_oracle.error()));
        // The browser goes on serving.
        QCOMPARE(m_oracle.inspect(u"#a"_s, {u"font-size"_s}).size(), 1);
    }

    void evaluate_reportsTheScriptsFailure()
    {
        QVERIFY2(m_oracle.open(page(QString(), sample(u"a"_s, QString()))),
                 qPrintable(m_oracle.error()));
        QVERIFY(!m_oracle.evaluate(u"Promise.reject(new Error('refused by the page'))"_s));
        QVERIFY2(m_oracle.error().contains(u"refused by the page"_s), qPrintable(m_oracle.error()));
        QJsonValue sum;
        QVERIFY2(m_oracle.evaluate(u"1 + 2"_s, &sum), qPrintable(m_oracle.error()));
        QCOMPARE(sum.toInt(), 3);
    }

    // A page that never finishes loading fails its open after the timeout.
    void open_endsWhenThePageNeverLoads()
    {
        ChromiumOracle oracle;
        QVERIFY2(oracle.start(), qPrintable(oracle.error()));
        oracle.setTimeout(3000);
        QVERIFY(!oracle.open(page(QString(), u"<script>for (;;) {}</script>"_s)));
        QVERIFY2(oracle.error().contains(u"no answer"_s), qPrintable(oracle.error()));
    }
};

QTEST_GUILESS_MAIN(BrowserOracleTest)
#include "test_browser_oracle.moc"
