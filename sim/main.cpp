// ampora-unitsim: a simulated controller unit on a pseudo-terminal, for demos and hand tests.
// The first line on stdout is the device to open; the unit serves until SIGTERM/SIGINT or the end
// of stdin. Lines on stdin change it while it runs (see usage()).
#include "DataLoggerPeer.h"
#include "PtyUnit.h"
#include "UnitModel.h"
#include "UnitPresetsPolling.h"
#include "UnitClasses.h"
#include "UnitTalixC.h"
#include "UnitWords.h"
#include "ScaleFile.h"
#include "VKTransferEngine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

int g_sigPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto w = ::write(g_sigPipe[1], &c, 1);
}

void usage(std::ostream &out)
{
    out << "usage: ampora-unitsim [--model KEY] [--baud B] [--address A] [--timing] [--delay MS]\n"
           "                      [--link PATH] [--trace] [--no-stdin]\n"
           "  Prints the device path, then serves until SIGTERM/SIGINT or end of stdin.\n"
           "  --timing   pace replies like a real line at the unit's baud\n"
           "  --no-stdin ignore stdin (serve until a signal)\n"
           "stdin commands: set P V | get P | baud B | address A | silent on|off | delay MS |\n"
           "                timing on|off | trace on|off | model KEY | quit\n"
           "  TALIX C family current capture: set 48 1400 (old sample format; 1430 and above: new),\n"
           "  set 39 S (current scale), set 18 F (firing mode); the next capture follows\n"
           "models:";
    for (const auto &k : UnitModel::presetKeys())
        out << ' ' << k;
    out << '\n';
}

bool parseInt(const std::string &s, long &v)
{
    char *end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 0);
    return errno == 0 && end && *end == 0 && !s.empty();
}

std::string describe(const SimRequest &r)
{
    std::ostringstream o;
    o << "req " << r.seq << " baud " << r.lineBaud << " slave " << r.slave << " fc " << r.function
      << " addr " << r.address << " count " << r.count;
    if (!r.values.empty()) {
        o << " values";
        for (auto v : r.values)
            o << ' ' << v;
    }
    o << (r.answered ? " answered" : " unanswered");
    if (r.exception)
        o << " exception " << r.exception;
    if (!r.note.empty())
        o << " (" << r.note << ')';
    return o.str();
}

// One stdin command; false to quit. loadModel switches the unit to another model.
bool command(const std::string &line, UnitModel &model, const std::function<bool(const std::string &)> &loadModel)
{
    std::istringstream in(line);
    std::string cmd, a, b;
    in >> cmd >> a >> b;
    long x = 0, y = 0;
    if (cmd.empty())
        return true;
    if (cmd == "quit" || cmd == "exit")
        return false;
    if (cmd == "set" && parseInt(a, x) && parseInt(b, y)) {
        model.setReg(static_cast<int>(x), static_cast<uint16_t>(y));
        std::cout << "ok" << std::endl;
    } else if (cmd == "get" && parseInt(a, x)) {
        std::cout << model.reg(static_cast<int>(x)) << std::endl;
    } else if (cmd == "baud" && parseInt(a, x)) {
        model.baud = static_cast<int>(x);
        std::cout << "ok" << std::endl;
    } else if (cmd == "address" && parseInt(a, x)) {
        model.address = static_cast<int>(x);
        std::cout << "ok" << std::endl;
    } else if (cmd == "silent" && (a == "on" || a == "off")) {
        model.silent = a == "on";
        std::cout << "ok" << std::endl;
    } else if (cmd == "delay" && parseInt(a, x)) {
        model.responseDelayMs = static_cast<int>(x);
        std::cout << "ok" << std::endl;
    } else if (cmd == "timing" && (a == "on" || a == "off")) {
        model.lineTiming = a == "on";
        std::cout << "ok" << std::endl;
    } else if (cmd == "trace" && (a == "on" || a == "off")) {
        if (a == "on")
            model.trace().setListener([](const SimRequest &r) { std::cerr << describe(r) << std::endl; });
        else
            model.trace().setListener(nullptr);
        std::cout << "ok" << std::endl;
    } else if (cmd == "model") {
        std::cout << (loadModel(a) ? "ok" : "unknown model") << std::endl;
    } else {
        std::cout << "?" << std::endl;
    }
    return true;
}

// The unit's settings start at the defaults of its scale table (the last revision by name beside
// the program), so that an upload gives a recipe a user would recognise. Parameters a download would
// write start at their defaults; measurements and commands keep the preset's words when they lie in
// range; the unit's identity is left alone.
void seedSettings(UnitModel &model, const std::string &key, const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path table;
    const std::string prefix = key + "Scale_";
    for (const auto &e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".scl" && (table.empty() || e.path() > table))
            table = e.path();
    }
    if (table.empty())
        return;
    ScaleFileContent content;
    QString error;
    if (!ScaleFile::read(QString::fromStdString(table.string()), -1, &content, &error)) {
        std::cerr << "ampora-unitsim: " << error.toStdString() << '\n';
        return;
    }
    const unitwords::ModelRow *row = unitwords::findModel(key.c_str());
    for (int p = 0; p < content.records.size(); ++p) {
        const ScaleRecord &r = content.records[p];
        if (!r.Enabled || p == 36)
            continue;
        if (row && (p == row->codeRegister || p == row->probeRegister))
            continue;
        if (TVKTransferEngine::GroupDownloadable(r.Grp, 2)) {
            model.setReg(p, r.Def);
            continue;
        }
        // Measurements keep the polling preset's words where the table allows them; a word no unit
        // would report (outside the parameter's range) starts at the default instead, so an upload
        // takes every word.
        const uint16_t w = model.reg(p);
        if (r.UMMin >= 0 && (w < r.Min || w > r.Max))
            model.setReg(p, r.Def);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string modelKey = "TALIXC";
    std::string link;
    long baud = 19200, address = 1, delay = 0;
    bool timing = false, trace = false, useStdin = true, baudGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](long &v) {
            if (i + 1 >= argc || !parseInt(argv[i + 1], v)) {
                std::cerr << "ampora-unitsim: " << arg << " needs a number\n";
                std::exit(2);
            }
            ++i;
        };
        if (arg == "--model" && i + 1 < argc)
            modelKey = argv[++i];
        else if (arg == "--baud") {
            next(baud);
            baudGiven = true;
        }
        else if (arg == "--address")
            next(address);
        else if (arg == "--delay")
            next(delay);
        else if (arg == "--link" && i + 1 < argc)
            link = argv[++i];
        else if (arg == "--timing")
            timing = true;
        else if (arg == "--trace")
            trace = true;
        else if (arg == "--no-stdin")
            useStdin = false;
        else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "ampora-unitsim: unknown argument " << arg << '\n';
            usage(std::cerr);
            return 2;
        }
    }

    UnitModel model;
    if (!model.applyPreset(modelKey)) {
        std::cerr << "ampora-unitsim: unknown model " << modelKey << '\n';
        usage(std::cerr);
        return 2;
    }
    // The family's unit class makes the unit work as its TEST pages expect. The same loading
    // serves the start and the "model" command, so both give the same unit.
    std::unique_ptr<SimFamilyUnit> unitClass;
    DataLoggerPeer logger;
    const long givenBaud = baud;
    PtyUnit *served = nullptr;
    auto loadModel = [&](const std::string &key) {
        if (!UnitModel().applyPreset(key))
            return false;
        // The old class's hooks and clock go first: they point into the old class.
        model.setWriteHook(nullptr);
        model.setCoilHook(nullptr);
        unitClass.reset();
        unitClass = SimMakeUnit(model, key);
        if (!unitClass && !model.applyPreset(key))
            return false;
        baud = givenBaud;
        if (unitClass && !baudGiven && unitClass->defaultBaud() > 0)
            baud = unitClass->defaultBaud();
        if (unitClass && unitClass->wantsScaleDefaults()) {
            std::error_code ec;
            seedSettings(model, key, std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "scl");
        }
        if (unitClass)
            unitClass->run();
        model.baud = static_cast<int>(baud);
        // The TALIX C family carries the data logger: demo logs and a configuration to fetch.
        if (served) {
            if (TalixCUnit::Serves(key)) {
                logger.loadDemo();
                served->setDataLogger(&logger);
            } else {
                served->setDataLogger(nullptr);
            }
        }
        return true;
    };
    loadModel(modelKey);
    if (address < 1 || address > 247) {
        std::cerr << "ampora-unitsim: address must be 1..247\n";
        return 2;
    }
    model.baud = static_cast<int>(baud);
    model.address = static_cast<int>(address);
    model.responseDelayMs = static_cast<int>(delay);
    model.lineTiming = timing;
    if (trace)
        model.trace().setListener([](const SimRequest &r) { std::cerr << describe(r) << std::endl; });

    if (pipe2(g_sigPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("ampora-unitsim: pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    PtyUnit unit(model);
    served = &unit;
    if (TalixCUnit::Serves(modelKey)) {
        logger.loadDemo();
        unit.setDataLogger(&logger);
    }
    std::string error;
    if (!unit.start(&error)) {
        std::cerr << "ampora-unitsim: " << error << '\n';
        return 1;
    }
    if (!link.empty() && !unit.makeLink(link))
        std::cerr << "ampora-unitsim: cannot create link " << link << ": " << std::strerror(errno) << '\n';
    std::cout << (link.empty() ? unit.slavePath() : link) << std::endl;
    std::cerr << "ampora-unitsim: " << modelKey << " at address " << address << ", " << baud << " baud on "
              << unit.slavePath() << std::endl;

    std::string pending;
    bool run = true;
    while (run) {
        pollfd p[2] = {{g_sigPipe[0], POLLIN, 0}, {useStdin ? 0 : -1, POLLIN, 0}};
        const int rc = ::poll(p, 2, -1);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[0].revents)
            break;
        if (p[1].revents) {
            char buf[512];
            const ssize_t n = ::read(0, buf, sizeof buf);
            if (n <= 0)
                break;   // end of stdin: whoever started us is gone
            pending.append(buf, static_cast<size_t>(n));
            size_t nl;
            while (run && (nl = pending.find('\n')) != std::string::npos) {
                run = command(pending.substr(0, nl), model, loadModel);
                pending.erase(0, nl + 1);
            }
        }
    }
    unit.stop();
    model.setWriteHook(nullptr);
    model.setCoilHook(nullptr);
    unitClass.reset();
    return 0;
}
