#pragma once
// Slave address of the send and read dialogs of the VK47 and VK64, set by the address box or by
// the eight address switches (switch k is bit k-1). Plain logic, so tests drive it without forms.
//
// Only addresses 1..247 reach the instrument: switches that give 0 (broadcast) or 248..255 are
// refused with a message and drawn again from the instrument's address.
#include "TVKAddressSpin.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TVKStrumMBus;

class TVKSimpleAddress
{
public:
    // The one address rule.
    static constexpr int MinAddress = VKSlaveAddress::Min;
    static constexpr int MaxAddress = VKSlaveAddress::Max;

    // The instrument whose address is shown and set (the active one); null: nothing to set.
    using StrumFn = std::function<TVKStrumMBus *()>;
    explicit TVKSimpleAddress(StrumFn strum) : m_strum(std::move(strum)) {}

    // Bits 1..8 of the address (index 0 unused), as the switches show them.
    std::array<bool, 9> Dip1{};

    // Bits from the instrument's address.
    void VKRefreshDip1();
    // The address the bits give.
    int DipAddress() const;
    // The instrument's address (0 without an instrument).
    int Address() const;

    // The user set switch k (1..8) to bit. True when the new address was taken; false when it was
    // refused (message shown, bits drawn again from the instrument).
    bool SwitchChanged(int k, bool bit);
    // The address box committed v; true when taken (bits follow).
    bool AddressCommitted(int v);

    static bool Valid(int v) { return v >= MinAddress && v <= MaxAddress; }

    // The address a box's text gives: a whole number 1..247, nothing else.
    static std::optional<int> Parse(const QString &text);
    // Send or Read was pressed with text in the address box: the instrument takes exactly that
    // address (true), or the text is no address and the transfer is refused with a message
    // (false, nothing changed). A box whose text was not committed still counts: what it shows is
    // what is used.
    static bool Take(TVKStrumMBus *strum, const QString &text);
    // The refusal of a text that is no address, naming it.
    static void Refuse(const QString &text);
    // The same for the dialog's own instrument; the switches follow.
    bool CommitText(const QString &text);

private:
    StrumFn m_strum;
};
