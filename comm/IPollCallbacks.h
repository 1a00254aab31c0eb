#pragma once
// Windows and pages a polling thread keeps in step: the trend scope's "Data Log" button, the
// waveform viewer (capture LED and redraw) and the VK64 TEST page (refresh and sample buffers).
// They register themselves here on the GUI thread while they exist; the threads queue their calls
// to the GUI thread, where the registration is looked up again, so a window that has gone since
// simply gets nothing. No call ever blocks a polling thread.
#include <cstdint>

class TVKValueBuff;

// The trend scope (FormVKScope).
class IPollTrendScope
{
public:
    virtual ~IPollTrendScope() = default;
    virtual void SetBtnLogEnabled(bool enabled) = 0;
};

// The waveform viewer of the TALIX C family (formTALIXZelScope).
class IPollWaveViewer
{
public:
    virtual ~IPollWaveViewer() = default;
    virtual bool ChartEnabled() const = 0;   // TBChartEnable is down
    virtual void ToggleLedLog() = 0;         // ledLog1
    virtual void LedLogOff() = 0;
    virtual void VKRefresh() = 0;            // standard decoding of the capture
    virtual void VKRefreshSelection() = 0;   // decoding chosen in the viewer
};

// The VK64 TEST page's thirteen 10-sample buffers (owned by the page, created once).
struct TVK64Buffers
{
    TVKValueBuff *VKVal124 = nullptr;
    TVKValueBuff *VKVal001L = nullptr;
    TVKValueBuff *VKVal005L = nullptr;
    TVKValueBuff *VKVal127L = nullptr;
    TVKValueBuff *VKVal006L = nullptr;
    TVKValueBuff *VKVal128L = nullptr;
    TVKValueBuff *VKVal125L = nullptr;
    TVKValueBuff *VKVal001H = nullptr;
    TVKValueBuff *VKVal005H = nullptr;
    TVKValueBuff *VKVal127H = nullptr;
    TVKValueBuff *VKVal006H = nullptr;
    TVKValueBuff *VKVal128H = nullptr;
    TVKValueBuff *VKVal125H = nullptr;
};

// The VK64 TEST page.
class IPollVK64Page
{
public:
    virtual ~IPollVK64Page() = default;
    virtual void VKRefreshTestValue() = 0;
    virtual TVK64Buffers VK64Buffers() const = 0;
    // The page's voltage and current spans (its V_Span and CT_Span), the trend scope's full
    // scales; 0 until known.
    virtual double ScopeVSpan() const { return 0; }
    virtual double ScopeCTSpan() const { return 0; }
};

// Registration, GUI thread only; null unregisters. A window unregisters before it goes away.
void VKPollSetTrendScope(IPollTrendScope *scope);
IPollTrendScope *VKPollTrendScope();
// Registering the viewer takes its ChartEnabled() as the armed state; the viewer calls
// VKPollSetWaveViewerArmed whenever TBChartEnable changes.
void VKPollSetWaveViewer(IPollWaveViewer *viewer);
IPollWaveViewer *VKPollWaveViewer();
void VKPollSetWaveViewerArmed(bool armed);
// Any thread: the viewer exists and its chart is enabled (captures are read).
bool VKPollWaveViewerArmed();
// The VK64 page; a VK64 thread binds the page registered when it is created.
void VKPollSetVK64Page(IPollVK64Page *page);
IPollVK64Page *VKPollVK64Page();
