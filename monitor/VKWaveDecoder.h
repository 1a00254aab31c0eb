#pragma once
// Decoding of a TALIX C-family current capture: 600 sample words into amperes with the sign of
// each half wave (the unit delivers magnitudes only), the four curves the waveform viewer plots,
// and the autoscale of its vertical axis. No widgets: the viewer (TformTALIXZelScope) feeds it one
// capture with the registers it needs and draws what comes out.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int VKWaveSamples = 600;

// One capture and the register words of the unit's image that its decoding uses.
struct TVKWaveCapture
{
    std::array<uint16_t, VKWaveSamples> Words{};
    uint16_t P10 = 0;   // with P15: the capture is taken only while both are non-zero
    uint16_t P15 = 0;
    uint16_t P18 = 0;   // firing mode
    uint16_t P38 = 0;   // load current, for the autoscale
    uint16_t P39 = 0;   // current scale
};

// Items of the viewer's variant box; -1 (nothing chosen) decodes as Standard.
enum TVKWaveVariant : int {
    VKWaveStandard = 0,
    VKWaveDritto = 1,     // "RefreshDritto"
    VKWaveOldFw = 2,      // "Refresh Vecchio Fw"
    VKWaveRefresh2 = 3,
    VKWaveRefresh3 = 4,
    // 5 and 6: empty items, nothing decoded or redrawn
};

// The controls of the viewer the decoding reads (and, for LeftSide, sets).
struct TVKWaveOptions
{
    bool AutoScale = true;     // "Auto Scale"
    bool DisabInv = false;     // "Disab Inv"
    bool LeftSide = true;      // "left side"
    bool LogRowData = false;   // "Log Row data"
};

struct TVKWaveAxis
{
    double Min = -120;
    double Max = 120;
};

class TVKWaveDecoder
{
public:
    enum class Result {
        Plotted,     // the curves were rebuilt
        Unchanged,   // nothing decoded: the chart keeps what it shows
    };
    // Appends the magnitudes of one capture to the raw log; false when it could not be written.
    using RawLog = std::function<bool(const std::vector<double> &magnitudes)>;

    TVKWaveDecoder();

    // VKRefresh: the old sample format, whatever the firmware.
    Result VKRefresh(const TVKWaveCapture &cap, TVKWaveOptions &opt, TVKWaveAxis &axis, const RawLog &log = {});
    // VKRefreshSelection: the variant of the box (-1 none, 0..6).
    Result VKRefreshSelection(const TVKWaveCapture &cap, int variant, TVKWaveOptions &opt, TVKWaveAxis &axis,
                              const RawLog &log = {});

    // "Auto Scale" was clicked: the latch opens again.
    void ResetLatch() { bMaxValueMax = false; }

    // Per-capture arrays (600 entries each).
    std::vector<double> dataArrTotRowData;   // magnitude (old format: offset-corrected)
    std::vector<double> dataArrTot;          // current, A, unsigned
    std::vector<int> dataArrTotZeroCros;     // zero-crossing flag (new format; 0 in the old one)
    std::vector<int> dataArrTotInv2;         // sign +1/-1 (-2: Refresh3 before its first crossing)
    std::vector<double> dataArrTotReal;      // signed current of Standard

    uint16_t ActialFir = 0;      // firing mode at the last Standard decoding
    bool bMaxValueMax = false;   // autoscale latch

    // The curves as the chart shows them: Series1 current, Series2 magnitude / 100, Series3
    // flags or sign, Series4 sign; point k is at x = k.
    std::array<std::vector<double>, 4> Series;

    // Whether the last raw-log write failed (the decoding switched LogRowData off).
    bool LogFailed = false;

private:
    bool Gate(const TVKWaveCapture &cap) const { return cap.P10 != 0 && cap.P15 != 0; }
    void DecodeNew(const TVKWaveCapture &cap, TVKWaveOptions &opt, const RawLog &log);
    void WriteLog(TVKWaveOptions &opt, const RawLog &log);
    void Autoscale(const TVKWaveCapture &cap, const TVKWaveOptions &opt, TVKWaveAxis &axis, double factor);
    void SignPass(bool disabInv);
    void LeftSideCorrection();
    void ClearSeries();
};
