#pragma once

// Asks a real browser what it makes of a page: Debian's chromium, headless, driven through
// its DevTools protocol over a pipe. One browser serves every page a test opens, so a table
// of hundreds of rows costs one start. Every wait ends after timeout() and fails with a
// message that error() gives.

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <sys/types.h>
#include <utility>

namespace orvanta::model::test {

// A face the browser drew some of an element's text with, as CSS.getPlatformFontsForNode
// reports it.
struct PlatformFont
{
    QString familyName;
    QString postScriptName;
    bool isCustomFont = false;
    int glyphCount = 0;

    friend bool operator==(const PlatformFont &, const PlatformFont &) = default;
};

struct ElementReport
{
    // The requested computed properties, by name, as the browser serialises them.
    QHash<QString, QString> computed;
    // Every face that drew some of the text, as the browser lists them.
    QList<PlatformFont> fonts;

    // The family of the face that drew the most glyphs; empty when nothing was drawn.
    QString primaryFamily() const;
};

class ChromiumOracle
{
public:
    // The browser that start() runs: ORVANTA_TEST_CHROMIUM when set, otherwise chromium on
    // PATH; empty when there is none.
    static QString defaultExecutable();

    explicit ChromiumOracle(const QString &executable = defaultExecutable());
    ~ChromiumOracle();
    ChromiumOracle(const ChromiumOracle &) = delete;
    ChromiumOracle &operator=(const ChromiumOracle &) = delete;

    // How long each wait for the browser may take, 30 s unless set.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // Starts the browser and waits for its first answer.
    bool start();
    bool isRunning() const { return m_pid > 0; }
    // The browser's product and version, as it names itself ("HeadlessChrome/156...").
    QString product() const { return m_product; }

    // Loads a document and returns once it has loaded and its fonts are ready.
    bool open(const QString &html);
    // Loads a page that is already a file, with the files beside it that it links, as open()
    // does.
    bool openFile(const QString &path);

    // Records the browser's trace of the categories from now until stopTracing(), which
    // gives the trace's events.
    bool startTracing(const QStringList &categories);
    bool stopTracing(QJsonArray *events);

    // Every element of the open document that the selector matches, in document order,
    // with the computed properties asked for and the faces its text is drawn in. An empty
    // list with error() set on failure.
    QList<ElementReport> inspect(const QString &cssSelector, const QStringList &properties);

    // Runs a script in the open document and gives its value; a promise is awaited.
    bool evaluate(const QString &expression, QJsonValue *value = nullptr);

    // The last failure, for QVERIFY2.
    QString error() const { return m_error; }

private:
    bool fail(const QString &message);
    using Command = std::pair<QString, QJsonObject>;
    // Sends a command, to the page's session unless told otherwise, and waits for its
    // answer.
    bool call(const QString &method, const QJsonObject &params = {}, QJsonObject *result = nullptr,
              bool toPage = true);
    // Sends the commands together and waits for all their answers, in the same order.
    bool callAll(const QList<Command> &commands, QList<QJsonObject> *results, bool toPage = true);
    // Waits for a Page event of the page's session, dropping every other message.
    bool waitForEvent(const QString &method);
    void keepEvent(const QJsonObject &message);
    bool readMessage(QJsonObject *message, const QDeadlineTimer &deadline, const QString &what);
    bool writeMessage(const QByteArray &message, const QDeadlineTimer &deadline,
                      const QString &what);
    bool ended(const QString &when);
    bool endGroup(int milliseconds, int *status);
    QString browserOutput() const;
    void stop();

    QString m_executable;
    int m_timeout = 30000;
    QTemporaryDir m_dir;
    pid_t m_pid = -1;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_buffer;
    QList<QJsonObject> m_events;
    QJsonArray m_traceEvents;
    bool m_traceComplete = false;
    int m_nextId = 1;
    int m_pages = 0;
    QString m_session;
    QString m_product;
    QString m_error;
};

} // namespace orvanta::model::test
