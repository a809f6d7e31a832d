#pragma once
#include "layers.h"

#include <QObject>

class QSocketNotifier;

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

// Turns the signals that ask the program to end (SIGTERM, SIGHUP, SIGINT) into a Qt signal
// delivered by the event loop, so that the program can leave its loop and run its
// destructors: the preview folder, with its copy of the sheet, goes with them. One object
// at a time; it restores the default handlers when it ends.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // The number of the signal that came.
    void received(int signal);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace orvanta::platform
