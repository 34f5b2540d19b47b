// Prints the costs of the emulator's DMX output on the network: encoding both universes
// (Art-Net and sACN), the process CPU of a running output sending 44 frames a second to a
// receiver on 127.0.0.1 for a minute, and a 16-fader sweep through the emulator window with
// the output on against off. The receiver is a child process, so its work is not counted.
// Usage: bench_dmxout [seconds of the 44 Hz run, default 60]
#include "benchrules.h"
#include "benchsupport.h"
#include "dmxoutlink.h"
#include "light_form.h"
#include "midisink.h"
#include "nullsink.h"
#include "networkdmxoutput.h"
#include "qmidiout.h"
#include "ruletable.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSlider>
#include <QStandardItemModel>
#include <QTextStream>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <memory>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A receiver in a child process: counts datagrams on 127.0.0.1 until one of a single byte
// arrives, then writes the count to `pipe` and ends.
struct Receiver
{
    pid_t pid = -1;
    quint16 port = 0;
    int countPipe = -1;
};

Receiver startReceiver()
{
    Receiver r;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        qFatal("cannot open the receiver");
    r.port = ntohs(addr.sin_port);
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("no pipe");
    r.pid = fork();
    if (r.pid == 0) {
        close(fds[0]);
        long count = 0;
        char buffer[2048];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n == 1)
                break;
            if (n > 0)
                ++count;
        }
        if (write(fds[1], &count, sizeof count) != sizeof count)
            _exit(1);
        _exit(0);
    }
    close(fd);
    close(fds[1]);
    r.countPipe = fds[0];
    return r;
}

long stopReceiver(const Receiver &r)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(r.port);
    const char stop = 0;
    sendto(fd, &stop, 1, 0, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    close(fd);
    long count = -1;
    if (read(r.countPipe, &count, sizeof count) != sizeof count)
        count = -1;
    close(r.countPipe);
    waitpid(r.pid, nullptr, 0);
    return count;
}

DmxOutSettings unicastSettings(bool sacn)
{
    DmxOutSettings s;
    s.protocol = sacn ? DmxOutSettings::Protocol::Sacn : DmxOutSettings::Protocol::ArtNet;
    s.artNetDestination = s.sacnDestination = DmxOutSettings::Destination::Unicast;
    s.artNetAddress = s.sacnAddress = QStringLiteral("127.0.0.1");
    s.sacnCid = QByteArray(16, 'b');
    return s;
}

// Runs the event loop for `ms`, a timer changing DMX 1 and 513 every 5 ms, so that a
// running output is always due at its cap. Returns the process CPU time spent, in ms.
double changingFor(DmxOutLink &link, int ms)
{
    QTimer changer;
    changer.setTimerType(Qt::PreciseTimer);
    int value = 0;
    QObject::connect(&changer, &QTimer::timeout, [&] {
        value = (value + 1) % 256;
        link.setChannels({1, 513}, {value, 255 - value});
    });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const double start = cpuMs();
    changer.start(5);
    loop.exec();
    return cpuMs() - start;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    refuseMessageBoxes();
    QTextStream out(stdout);
    MidiSink::setFactory([] { return std::make_unique<NullSink>(); });
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    // Encoding: both universes due, values changing, one frame each.
    for (const bool sacn : {false, true}) {
        NetworkDmxOutput output;
        output.configure(unicastSettings(sacn));
        qint64 now = 0;
        int value = 0;
        qsizetype bytes = 0;
        const double ms = medianMs(9, [] {}, [&] {
            for (int i = 0; i < 10000; ++i) {
                value = (value + 1) % 256;
                output.setChannels({7, 700}, {value, value});
                now += DmxSendPacer::MinIntervalMs;
                for (const NetworkDmxOutput::Frame &frame : output.tick(now))
                    bytes += frame.bytes.size();
            }
        });
        out << "dmxout: encoding both universes (" << (sacn ? "sACN" : "Art-Net") << "): " << ms * 1000 / 10000
            << " us (target < 20 us)\n";
        if (bytes == 0)
            return 1;
    }
    out.flush();

    // One frame handed to the socket, to a receiver on 127.0.0.1 (the kernel's loopback
    // delivery is part of it).
    {
        const Receiver receiver = startReceiver();
        DmxOutLink link;
        link.sender().setDestinationPort(receiver.port);
        if (!link.start(unicastSettings(false)))
            qFatal("%s", qPrintable(link.lastError()));
        const QByteArray frame = NetworkDmxOutput().tick(0).first().bytes;
        const double start = cpuMs();
        for (int i = 0; i < 5000; ++i)
            link.sender().send(i & 1, frame);
        out << "dmxout: one Art-Net frame sent: " << (cpuMs() - start) * 1000 / 5000 << " us of CPU\n";
        link.stop();
        stopReceiver(receiver);
    }

    // A running output at its cap for `seconds`, against the same loop with the output off.
    {
        const Receiver receiver = startReceiver();
        DmxOutLink link;
        link.sender().setDestinationPort(receiver.port);
        const double off = changingFor(link, seconds * 1000);
        if (!link.start(unicastSettings(false)))
            qFatal("%s", qPrintable(link.lastError()));
        const double on = changingFor(link, seconds * 1000);
        link.stop();
        const long frames = stopReceiver(receiver);
        const double share = (on - off) / (seconds * 1000.0) * 100;
        out << "dmxout: " << seconds << " s with values changing every 5 ms: CPU " << off << " ms with the output off, "
            << on << " ms with it on; " << frames << " frames received (" << frames / 2.0 / seconds
            << " per universe per second)\n";
        out << "dmxout: CPU of the output at its 44 Hz cap: " << share << " % of a core (target < 0.5 %)\n";
        out.flush();
    }

    // 16 faders swept through the window over a full rule table at 60 steps a second, the
    // output off and on in turn.
    {
        QStandardItemModel rules(0, RuleTable::ColumnCount);
        fillBenchRules(&rules, 128, false, true);
        light_Form window;
        window.setTableModel(&rules);
        window.resize(1280, 720);
        window.show();
        window.extractColumnsDataToMember();
        window.coefficient = 2.01;
        window.midiOut->connect(0);
        window.engine.setConnected(true, 0);
        QApplication::processEvents();
        const Receiver receiver = startReceiver();
        window.dmxOut->sender().setDestinationPort(receiver.port);
        const auto sweep = [&] {
            const double start = cpuMs();
            for (int step = 0; step < 256; ++step) {
                const int v = step < 128 ? step : 255 - step;
                for (int c = 0; c < 16; ++c)
                    window.faderSliders.at(c)->setValue(v);
                QEventLoop frame;
                QTimer::singleShot(16, &frame, &QEventLoop::quit);
                frame.exec();
            }
            return cpuMs() - start;
        };
        QList<double> off, on;
        for (int round = 0; round < 5; ++round) {
            off << sweep();
            if (!window.dmxOut->start(unicastSettings(false)))
                qFatal("%s", qPrintable(window.dmxOut->lastError()));
            on << sweep();
            window.dmxOut->stop();
        }
        stopReceiver(receiver);
        std::sort(off.begin(), off.end());
        std::sort(on.begin(), on.end());
        const double a = off.at(off.size() / 2), b = on.at(on.size() / 2);
        out << "dmxout: 16 faders swept 0..127..0 at 60 steps/s, CPU per sweep: " << a << " ms with the output off, " << b
            << " ms with it on: " << (b - a) / a * 100 << " % more (target < 10 %)\n";
    }
    return 0;
}
