/*
 * Drives a headless Chromium as a child process over two pipes, exchanging JSON messages that each
 * end in a zero byte, and reads from it how a page is laid out: computed styles, fonts used,
 * script values and trace events. start() spawns the browser and attaches to one page, whose
 * session id the page's commands then carry. Commands pass through callAll(), which matches
 * answers to commands by id, while events met on the way go to keepEvent() for waitForEvent() and
 * stopTracing() to find. When the pipe closes, ended() reaps the process and clears the session.
 * Failures leave their reason in m_error.
 */
#include "chromiumoracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvanta::model::test {

namespace {

// The descriptors --remote-debugging-pipe reads its commands from and writes its answers to.
constexpr int browserReadsFd = 3;
constexpr int browserWritesFd = 4;

// Above every descriptor the child is given, so that no dup2 overwrites another's source.
constexpr int safeFdFloor = 10;

// Gives back a close-on-exec duplicate of fd numbered 10 or higher, or -1 when fcntl fails. The
// descriptor passed in is closed either way, so the caller must use only the result.
int movedAbove(int fd)
{
    // Close-on-exec keeps this copy out of the browser. A browser that held the write end of its
    // own command pipe would not see that pipe end when the parent closes it.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, safeFdFloor);
    ::close(fd);
    return moved;
}

// The -1 left behind makes a second call harmless, and callAll() and readMessage() take a negative
// descriptor as a browser that is gone.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads errno, so it must run before another system call can change it.
QString systemError(const char *what)
{
    return QString::fromLatin1(what) + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

// A browser that ended on its own leaves its status to tell why.
QString exitDescription(int status)
{
    if (WIFEXITED(status))
        return u"exit status %1"_s.arg(WEXITSTATUS(status));
    // A browser killed with SIGKILL reads as "signal 9" here, one that returned 1 as "exit status
    // 1" above.
    if (WIFSIGNALED(status))
        return u"signal %1"_s.arg(WTERMSIG(status));
    return u"status %1"_s.arg(status);
}

// Waits for the child, at most until the deadline; true once it is reaped.
bool reap(pid_t pid, const QDeadlineTimer &deadline, int *status)
{
    for (;;) {
        // WNOHANG returns 0 while the child still runs, so the loop looks again every 20 ms. The
        // first look comes before the deadline is tested: a deadline of 0 ms still reaps a child
        // that has already ended.
        const pid_t done = waitpid(pid, status, WNOHANG);
        // An error other than EINTR, such as ECHILD, means there is no child left to wait for. It
        // counts as reaped, and the status keeps the value the caller gave it.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

} // namespace

// The family that drew the most glyphs, or an empty string when no font was reported. The
// comparison is strict, so with counts 5, 9 and 9 the second font wins.
QString ElementReport::primaryFamily() const
{
    const PlatformFont *best = nullptr;
    for (const PlatformFont &font : fonts) {
        if (!best || font.glyphCount > best->glyphCount)
            best = &font;
    }
    return best ? best->familyName : QString();
}

// The environment variable wins over PATH and is not checked here: start() tests that the file
// exists and can be run. The result is empty when neither names a browser.
QString ChromiumOracle::defaultExecutable()
{
    const QString configured = qEnvironmentVariable("ORVANTA_TEST_CHROMIUM");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::findExecutable(u"chromium"_s);
}

ChromiumOracle::ChromiumOracle(const QString &executable) : m_executable(executable) {}

// The body runs before the members are destroyed, so the browser is ended while m_dir still
// exists.
ChromiumOracle::~ChromiumOracle()
{
    stop();
}

// The false it returns lets a bool method end with "return fail(...)". A later failure overwrites
// an earlier reason, which is why callers copy m_error before they call stop().
bool ChromiumOracle::fail(const QString &message)
{
    m_error = message;
    return false;
}

// The last 2000 bytes of what the browser wrote to its standard output and error, enough for a
// failure message. Empty when the log cannot be opened.
QString ChromiumOracle::browserOutput() const
{
    QFile log(m_dir.filePath(u"browser.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = log.readAll();
    return QString::fromLocal8Bit(text.right(2000)).trimmed();
}

// Does nothing when the browser already runs. Once the process is spawned, each failure stops it
// again, so false does not leave a half-started browser behind.
bool ChromiumOracle::start()
{
    m_error.clear();
    if (isRunning())
        return true;
    if (m_executable.isEmpty()) {
        return fail(u"chromium is not installed: there is no chromium on PATH and "
                    "ORVANTA_TEST_CHROMIUM is not set (Debian package chromium)"_s);
    }
    const QFileInfo program(m_executable);
    if (!program.isFile() || !program.isExecutable())
        return fail(u"cannot run the browser %1: no such program"_s.arg(m_executable));
    if (!m_dir.isValid())
        return fail(u"no temporary folder for the browser's profile"_s);

    // Index 0 of a pipe is its read end and index 1 its write end: the browser gets toBrowser[0]
    // and fromBrowser[1], the test keeps the other two.
    int toBrowser[2];
    int fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0)
        return fail(systemError("pipe"));
    if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
        const QString message = systemError("pipe");
        ::close(toBrowser[0]);
        ::close(toBrowser[1]);
        return fail(message);
    }
    // pipe2 may hand out 3 or 4 themselves. If fromBrowser[1] were 3, the child's dup2 of
    // toBrowser[0] onto 3 would destroy it before it could be copied to 4.
    for (int &fd : toBrowser)
        fd = movedAbove(fd);
    for (int &fd : fromBrowser)
        fd = movedAbove(fd);
    // One negative value means that a duplication failed. The originals are closed by then, so
    // only the copies that were made need closing.
    if (std::min({toBrowser[0], toBrowser[1], fromBrowser[0], fromBrowser[1]}) < 0) {
        const QString message = systemError("fcntl");
        for (int fd : {toBrowser[0], toBrowser[1], fromBrowser[0], fromBrowser[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        return fail(message);
    }

    const QString profile = m_dir.filePath(u"profile"_s);
    QStringList arguments = {
        u"--headless"_s,
        u"--disable-gpu"_s,
        u"--disable-quic"_s,
        u"--no-first-run"_s,
        u"--no-default-browser-check"_s,
        u"--disable-background-networking"_s,
        u"--disable-component-update"_s,
        u"--disable-sync"_s,
        u"--disable-extensions"_s,
        u"--disable-dev-shm-usage"_s,
        u"--mute-audio"_s,
        // No network: every host but the loopback address is unknown, every proxy refuses.
        // A test may serve a page's resources on the loopback address, which no proxy takes.
        u"--proxy-server=127.0.0.1:9"_s,
        u"--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"_s,
        u"--user-data-dir="_s + profile,
        u"--remote-debugging-pipe"_s,
    };
    // Chromium's sandbox refuses to run as root.
    if (geteuid() == 0)
        arguments.prepend(u"--no-sandbox"_s);
    arguments.append(u"about:blank"_s);

    // The browser keeps its settings and caches in the profile, never in the user's home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_dir.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache"_s));

    // The byte arrays own the text that argv and envp point into. Each vector is filled completely
    // before pointers are taken from it and must stay unchanged until posix_spawn returns.
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(QFile::encodeName(m_executable));
    for (const QString &argument : std::as_const(arguments))
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the list by this null pointer, as it does for the environment
    // below.
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentBytes;
    for (const QString &entry : environment.toStringList())
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const QByteArray logPath = QFile::encodeName(m_dir.filePath(u"browser.log"_s));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // File actions run in the child in the order they are added, so standard output must be open
    // before standard error is made a copy of it. O_TRUNC drops the log of an earlier start.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // dup2 clears close-on-exec on the new descriptor: 3 and 4 survive the exec, while the copies
    // numbered 10 and up close by themselves.
    posix_spawn_file_actions_adddup2(&actions, toBrowser[0], browserReadsFd);
    posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], browserWritesFd);

    // A group of its own, so that stop() can end the browser's helper processes with it;
    // and the signal settings of a fresh program, whatever the test's thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default in case
    // the test program ignores it.
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    // Zero makes the child the leader of a new group whose id is its own pid. endGroup() relies on
    // this when it signals -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent then gives up the browser's two ends. While it held fromBrowser[1] itself,
    // reading would not report the end of the stream after the browser exits.
    posix_spawnattr_destroy(&attributes);
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    if (spawned != 0) {
        ::close(toBrowser[1]);
        ::close(fromBrowser[0]);
        return fail(u"cannot run the browser %1: %2"_s.arg(
            m_executable, QString::fromLocal8Bit(std::strerror(spawned))));
    }
    m_pid = pid;
    m_toBrowser = toBrowser[1];
    m_fromBrowser = fromBrowser[0];
    // Both ends must not block, so that waiting happens in poll, where the deadline counts. A
    // blocking write of a long message could hang past it.
    fcntl(m_toBrowser, F_SETFL, fcntl(m_toBrowser, F_GETFL) | O_NONBLOCK);
    fcntl(m_fromBrowser, F_SETFL, fcntl(m_fromBrowser, F_GETFL) | O_NONBLOCK);

    QJsonObject version;
    // The first command also proves that the browser is up and answers on the pipe. It goes to the
    // browser itself, since there is no page session yet.
    if (!call(u"Browser.getVersion"_s, {}, &version, false)) {
        // stop() writes to the pipe and may set m_error itself, so the first reason is kept and
        // reported again afterwards.
        const QString message = m_error;
        stop();
        return fail(message);
    }
    m_product = version.value(u"product").toString();

    // A page of the test's own, in its own session on the same pipe.
    QJsonObject target;
    QJsonObject attached;
    // With flatten, the page's messages travel on the same pipe as plain messages marked with a
    // sessionId, which is what callAll() and keepEvent() expect.
    if (!call(u"Target.createTarget"_s, {{u"url"_s, u"about:blank"_s}}, &target, false) ||
        !call(u"Target.attachToTarget"_s,
              {{u"targetId"_s, target.value(u"targetId")}, {u"flatten"_s, true}}, &attached,
              false)) {
        const QString message = m_error;
        stop();
        return fail(message);
    }
    m_session = attached.value(u"sessionId").toString();
    // The order matters: the CSS domain can be enabled only after DOM. Without Page enabled, the
    // load event that openFile() waits for would not be sent.
    for (const QString &domain : {u"Page"_s, u"DOM"_s, u"CSS"_s}) {
        if (!call(domain + u".enable"_s)) {
            const QString message = m_error;
            stop();
            return fail(message);
        }
    }
    return true;
}

void ChromiumOracle::stop()
{
    if (m_pid <= 0)
        return;
    // Asked to close, the browser ends its helpers and writes its profile.
    const QByteArray close =
        QJsonDocument(QJsonObject{{u"id"_s, m_nextId++}, {u"method"_s, u"Browser.close"_s}})
            .toJson(QJsonDocument::Compact);
    // The answer to this command is not read; the end of the process serves as the answer.
    const bool asked = writeMessage(close + '\0', QDeadlineTimer(2000), u"Browser.close"_s);
    // If the pipe was already closed, writeMessage() went through ended(), which has reaped the
    // browser and cleared the state, so nothing is left to do.
    if (m_pid <= 0)
        return;
    closeFd(m_toBrowser);
    closeFd(m_fromBrowser);
    int status = 0;
    // A browser that took the request gets up to 10 seconds, or m_timeout if that is shorter. One
    // that could not be asked gets no time and is killed at once.
    endGroup(asked ? qMin(m_timeout, 10000) : 0, &status);
    m_session.clear();
    m_buffer.clear();
    m_events.clear();
}

// Waits for the browser to end, at most for the time given, then ends what is left of its
// process group: one that does not answer, and the helpers one leaves behind. True when the
// browser had ended on its own.
bool ChromiumOracle::endGroup(int milliseconds, int *status)
{
    const pid_t pid = m_pid;
    // Forgotten before the process is reaped, since the system may give the number to another
    // process afterwards and a later stop() must not signal that one.
    m_pid = -1;
    const bool byItself = reap(pid, QDeadlineTimer(milliseconds), status);
    // The negative pid addresses the whole group, which can outlive its leader as long as helpers
    // remain in it.
    kill(-pid, SIGKILL);
    // The killed browser still has to be waited for, or it would stay as a zombie. SIGKILL cannot
    // be caught, so this wait needs no deadline.
    if (!byItself)
        waitpid(pid, status, 0);
    return byItself;
}

// Sends the whole message, whose closing zero byte the caller must have added. On failure m_error
// is set, and if the browser closed its pipe, the process has been reaped as well.
bool ChromiumOracle::writeMessage(const QByteArray &message, const QDeadlineTimer &deadline,
                                  const QString &what)
{
    // A browser that has ended would raise SIGPIPE, which ends the test program: the signal
    // is held for this thread while writing and taken back if the write raised it.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was pending before belongs to someone else and must still be pending
    // afterwards.
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;

    qsizetype written = 0;
    bool ok = true;
    // One write may take only part of a message: if 65536 bytes of 100000 fit into the pipe, the
    // next round goes on at offset 65536.
    while (written < message.size()) {
        const ssize_t n =
            ::write(m_toBrowser, message.constData() + written, size_t(message.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe is full. Wait until the browser has read some of it, at most for what remains
        // of the deadline.
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{m_toBrowser, POLLOUT, 0};
            const int ready = poll(&writable, 1, int(deadline.remainingTime()));
            if (ready == 0 || deadline.hasExpired()) {
                ok = fail(u"chromium did not take %1 within %2 ms"_s.arg(what).arg(m_timeout));
                break;
            }
            continue;
        }
        // EPIPE means the browser closed its read end, so ended() finds out how it went. Other
        // errors leave the process alone and only report.
        ok = errno == EPIPE ? ended(u"while taking "_s + what)
                            : fail(systemError("writing to chromium") + u"\n"_s + browserOutput());
        break;
    }

    if (!wasPending) {
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            // A zero timeout takes the pending signal without waiting. This must come before the
            // old mask returns, because unblocking would deliver the signal and end the program.
            const timespec now{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &now);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

// Takes the next message from the stream, whether an answer or an event. Bytes read beyond it stay
// in m_buffer for the next call.
bool ChromiumOracle::readMessage(QJsonObject *message, const QDeadlineTimer &deadline,
                                 const QString &what)
{
    if (m_fromBrowser < 0)
        return fail(u"chromium is not running (%1)"_s.arg(what));
    for (;;) {
        // The buffer is searched before polling, as one read can bring several messages. From
        // {"id":1}, a zero byte and {"id" it takes the first message and keeps the rest until more
        // bytes arrive.
        const qsizetype end = m_buffer.indexOf('\0');
        if (end >= 0) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(m_buffer.left(end), &parseError);
            // Removed before the check, so a message that cannot be parsed is not met again by the
            // next call.
            m_buffer.remove(0, end + 1);
            if (!document.isObject())
                return fail(u"chromium sent a message that is not JSON: "_s +
                            parseError.errorString());
            *message = document.object();
            return true;
        }
        pollfd readable{m_fromBrowser, POLLIN, 0};
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return fail(u"chromium gave no answer to %1 within %2 ms"_s.arg(what).arg(m_timeout));
        char chunk[65536];
        const ssize_t n = ::read(m_fromBrowser, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes read is the end of the stream: the browser's write end is closed.
        return ended(u"while waiting for "_s + what);
    }
}

// The pipe closed: the browser has ended, or is ending.
bool ChromiumOracle::ended(const QString &when)
{
    closeFd(m_toBrowser);
    closeFd(m_fromBrowser);
    int status = 0;
    // Two seconds are left for the browser to finish exiting, so that its real status can be told.
    // If it is still there then, endGroup() kills it and the message says only that it closed its
    // pipe.
    const QString how = endGroup(2000, &status) ? u"ended (%1)"_s.arg(exitDescription(status))
                                                : u"closed its pipe"_s;
    m_session.clear();
    m_buffer.clear();
    m_events.clear();
    // The log is read last, when the browser has ended and its final output is in the file.
    return fail(u"chromium %1 %2; it wrote:\n%3"_s.arg(how, when, browserOutput()));
}

// Sends a single command as a batch of one. The result may be null when only success matters, and
// it is left untouched on failure.
bool ChromiumOracle::call(const QString &method, const QJsonObject &params, QJsonObject *result,
                          bool toPage)
{
    QList<QJsonObject> results;
    // On success callAll() gives one result for each command, so first() below has an element.
    if (!callAll({{method, params}}, &results, toPage))
        return false;
    if (result)
        *result = results.first();
    return true;
}

// The results stand in the order of the commands, whatever order the answers come in. The first
// failure ends the call, with the results of the completed batches still in the list.
bool ChromiumOracle::callAll(const QList<Command> &commands, QList<QJsonObject> *results,
                             bool toPage)
{
    // A batch at a time, so that neither side's pipe fills while the other waits to write.
    constexpr qsizetype batch = 64;
    results->clear();
    // 150 commands go out as batches of 64, 64 and 22, each answered in full before the next is
    // written.
    for (qsizetype first = 0; first < commands.size(); first += batch) {
        const qsizetype count = qMin(batch, commands.size() - first);
        // The ids of a batch are consecutive and reserved before anything is sent, so a failed
        // batch does not share ids with a later one. With firstId 10 and three commands, the
        // answer with id 11 belongs to index 1.
        const int firstId = m_nextId;
        m_nextId += int(count);
        // One deadline covers the writing and all the answers of a batch; the next batch starts a
        // new one.
        const QDeadlineTimer deadline(m_timeout);
        for (qsizetype i = 0; i < count; ++i) {
            const Command &command = commands.at(first + i);
            if (m_toBrowser < 0)
                return fail(u"chromium is not running (%1)"_s.arg(command.first));
            QJsonObject message{{u"id"_s, firstId + int(i)}, {u"method"_s, command.first}};
            if (!command.second.isEmpty())
                message.insert(u"params"_s, command.second);
            if (toPage)
                message.insert(u"sessionId"_s, m_session);
            if (!writeMessage(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0',
                              deadline, command.first))
                return false;
        }
        QList<QJsonObject> answers(count);
        QList<bool> answered(count, false);
        for (qsizetype waiting = count; waiting > 0;) {
            QJsonObject message;
            // The first command still unanswered gives its name to a timeout message. One exists
            // as long as waiting is above zero.
            const QString &method = commands.at(first + answered.indexOf(false)).first;
            if (!readMessage(&message, deadline, method))
                return false;
            // Events carry a method, answers only an id. They can arrive between answers and are
            // kept, not dropped, because a later wait may need them.
            if (message.contains(u"method")) {
                keepEvent(message);
                continue;
            }
            // Answers to commands that timed out earlier arrive late and are dropped.
            const qsizetype index = message.value(u"id").toInt() - firstId;
            // With firstId 10, a late answer with id 7 gives index -3 and is skipped. A second
            // answer to the same id must not lower waiting again.
            if (index < 0 || index >= count || answered.at(index))
                continue;
            // Answers to the rest of this batch may still arrive. Their ids lie below those of the
            // next batch, which drops them.
            if (message.contains(u"error")) {
                const QJsonObject error = message.value(u"error").toObject();
                return fail(commands.at(first + index).first + u": "_s +
                            error.value(u"message").toString() +
                            (error.contains(u"data")
                                 ? u" ("_s + error.value(u"data").toString() + u")"_s
                                 : QString()));
            }
            answers[index] = message.value(u"result").toObject();
            answered[index] = true;
            --waiting;
        }
        results->append(answers);
    }
    return true;
}

// Only the page's own events are waited for; the others (style sheets added, fonts updated)
// would only pile up.
void ChromiumOracle::keepEvent(const QJsonObject &message)
{
    const QString method = message.value(u"method").toString();
    // Trace data is collected whichever call happens to be reading, so parts that arrive while
    // another command waits for its answer are not lost.
    if (method == u"Tracing.dataCollected") {
        for (const QJsonValue event : message.value(u"params").toObject().value(u"value").toArray())
            m_traceEvents.append(event);
        return;
    }
    if (method == u"Tracing.tracingComplete") {
        m_traceComplete = true;
        return;
    }
    // Events from other sessions are ignored, and so is every page event until start() has stored
    // the session id.
    if (!m_session.isEmpty() && message.value(u"sessionId").toString() == m_session &&
        message.value(u"method").toString().startsWith(u"Page."))
        m_events.append(message);
}

// Looks through the kept events before reading, since the event may have arrived ahead of the
// answer to the command that caused it.
bool ChromiumOracle::waitForEvent(const QString &method)
{
    const QDeadlineTimer deadline(m_timeout);
    for (;;) {
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            if (m_events.at(i).value(u"method").toString() == method) {
                // Drops the event and those before it, so the same one cannot satisfy a second
                // wait. Later events stay.
                m_events.remove(0, i + 1);
                return true;
            }
        }
        m_events.clear();
        QJsonObject message;
        if (!readMessage(&message, deadline, method))
            return false;
        keepEvent(message);
    }
}

bool ChromiumOracle::open(const QString &html)
{
    m_error.clear();
    if (!isRunning())
        return fail(u"chromium is not running; call start() first"_s);
    const QString folder = m_dir.filePath(u"pages"_s);
    if (!QDir().mkpath(folder))
        return fail(u"cannot make the folder "_s + folder);
    // A file of its own for every page: each open is a navigation to a new address.
    const QString path = folder + u"/page-%1.html"_s.arg(++m_pages);
    QFile file(path);
    // Flushed here so that a failed write, as on a full disk, is reported instead of the browser
    // loading a truncated page.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.flush())
        return fail(u"cannot write "_s + path);
    file.close();
    return openFile(path);
}

bool ChromiumOracle::openFile(const QString &path)
{
    m_error.clear();
    if (!isRunning())
        return fail(u"chromium is not running; call start() first"_s);
    const QString url =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);

    // Events of an earlier page must not pass for this one's.
    m_events.clear();
    QJsonObject navigated;
    if (!call(u"Page.navigate"_s, {{u"url"_s, url}}, &navigated))
        return false;
    // A failed navigation still counts as an answered command; the failure shows only in this
    // field.
    if (navigated.contains(u"errorText"))
        return fail(
            u"chromium cannot load %1: %2"_s.arg(url, navigated.value(u"errorText").toString()));
    if (!waitForEvent(u"Page.loadEventFired"_s))
        return false;

    // The load event waits for the faces the first layout asked for, not for those that a
    // script of the page shows later; the fonts are ready once every load has ended, loaded
    // or failed.
    QJsonValue loaded;
    // The promise is awaited by evaluate(), so its value is the page's address after the fonts
    // have settled. A document that is still loading is waited for first.
    if (!evaluate(uR"((async () => {
  if (document.readyState !== 'complete')
    await new Promise((resolve) => addEventListener('load', resolve, {once: true}));
  await document.fonts.ready;
  return location.href;
})())"_s,
                  &loaded))
        return false;
    // Catches a page whose script went on to another address, whose measurements would pass for
    // those of the file.
    if (loaded.toString() != url)
        return fail(u"chromium shows %1 instead of %2"_s.arg(loaded.toString(), url));
    return true;
}

// Clears what an earlier trace left before the new one starts. ReportEvents makes the browser send
// the data as events, which keepEvent() collects; the command goes to the browser, not to the
// page.
bool ChromiumOracle::startTracing(const QStringList &categories)
{
    m_error.clear();
    m_traceEvents = QJsonArray();
    m_traceComplete = false;
    const QJsonObject config{{u"includedCategories"_s, QJsonArray::fromStringList(categories)}};
    return call(u"Tracing.start"_s,
                {{u"traceConfig"_s, config}, {u"transferMode"_s, u"ReportEvents"_s}}, nullptr,
                false);
}

bool ChromiumOracle::stopTracing(QJsonArray *events)
{
    m_error.clear();
    if (!call(u"Tracing.end"_s, {}, nullptr, false))
        return false;
    // The events arrive after the answer, the last of them before Tracing.tracingComplete.
    const QDeadlineTimer deadline(m_timeout);
    // The completion event may already have been kept while the answer was awaited, in which case
    // nothing more is read.
    while (!m_traceComplete) {
        QJsonObject message;
        if (!readMessage(&message, deadline, u"Tracing.tracingComplete"_s))
            return false;
        keepEvent(message);
    }
    *events = m_traceEvents;
    m_traceEvents = QJsonArray();
    return true;
}

// Runs a script in the page. A promise is waited for, and the value comes back as JSON instead of
// a handle to an object in the browser.
bool ChromiumOracle::evaluate(const QString &expression, QJsonValue *value)
{
    m_error.clear();
    QJsonObject evaluated;
    if (!call(
            u"Runtime.evaluate"_s,
            {{u"expression"_s, expression}, {u"awaitPromise"_s, true}, {u"returnByValue"_s, true}},
            &evaluated))
        return false;
    // A script that throws still yields a successful answer, with the exception described in it.
    if (evaluated.contains(u"exceptionDetails")) {
        const QJsonObject details = evaluated.value(u"exceptionDetails").toObject();
        const QString description =
            details.value(u"exception").toObject().value(u"description").toString();
        // A thrown Error has a description with its message; a thrown plain value such as a string
        // has none, and the general text is used.
        return fail(u"the script failed: "_s +
                    (description.isEmpty() ? details.value(u"text").toString() : description));
    }
    if (value)
        *value = evaluated.value(u"result").toObject().value(u"value");
    return true;
}

// One report for each matching element, in the order the browser lists them. The list is empty on
// failure and also when nothing matches; m_error, cleared at the start, tells the two apart.
QList<ElementReport> ChromiumOracle::inspect(const QString &cssSelector,
                                             const QStringList &properties)
{
    m_error.clear();
    // Node ids hold for one document: ask for the document each time.
    QJsonObject document;
    if (!call(u"DOM.getDocument"_s, {{u"depth"_s, 0}}, &document))
        return {};
    QJsonObject matched;
    if (!call(u"DOM.querySelectorAll"_s,
              {{u"nodeId"_s, document.value(u"root").toObject().value(u"nodeId")},
               {u"selector"_s, cssSelector}},
              &matched))
        return {};

    // One batch of commands for all the elements: a round trip each would cost more than
    // the browser's work on a table of hundreds of rows.
    const QJsonArray nodes = matched.value(u"nodeIds").toArray();
    QList<Command> commands;
    // Each element adds its style command first, if properties are asked for, and then its font
    // command. Three elements with properties make six commands, and the loop that reads the
    // answers must step through them in this order.
    for (const QJsonValue node : nodes) {
        const QJsonObject byNode{{u"nodeId"_s, node}};
        if (!properties.isEmpty())
            commands.append({u"CSS.getComputedStyleForNode"_s, byNode});
        commands.append({u"CSS.getPlatformFontsForNode"_s, byNode});
    }
    QList<QJsonObject> answers;
    if (!callAll(commands, &answers))
        return {};

    QList<ElementReport> reports;
    auto answer = answers.cbegin();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        ElementReport report;
        if (!properties.isEmpty()) {
            QHash<QString, QString> computed;
            // The range is evaluated once, so the iterator moves on by one answer for the element,
            // not by one for each property.
            for (const QJsonValue property : (answer++)->value(u"computedStyle").toArray()) {
                const QJsonObject entry = property.toObject();
                computed.insert(entry.value(u"name").toString(), entry.value(u"value").toString());
            }
            for (const QString &property : properties) {
                const auto found = computed.constFind(property);
                if (found == computed.constEnd()) {
                    // One unknown or misspelled property fails the whole call, so a test does not
                    // compare against an empty value by mistake.
                    fail(u"chromium computes no property %1"_s.arg(property));
                    return {};
                }
                report.computed.insert(property, *found);
            }
        }
        for (const QJsonValue font : (answer++)->value(u"fonts").toArray()) {
            const QJsonObject entry = font.toObject();
            // The values fill PlatformFont by position and must follow the order of its members.
            report.fonts.append(
                {entry.value(u"familyName").toString(), entry.value(u"postScriptName").toString(),
                 entry.value(u"isCustomFont").toBool(), entry.value(u"glyphCount").toInt()});
        }
        reports.append(report);
    }
    return reports;
}

} // namespace orvanta::model::test
