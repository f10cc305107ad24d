#pragma once
// The larger rating dialog with a rate button and a later button, shown from the fourth start of
// its scene on until it is answered, then hidden for ten starts.
//
// "CenterRateInterval" in the settings store counts the starts: the dialog shows while it is
// greater than `_Num`, +1 on every start, -7 after either answer.
#include "engine/core/engine.hpp"

#include <vector>

enum class ExportType;

class CenterRate : public sky::Component {
public:
    /// The whole dialog.
    sky::Ref<sky::GameObject> _All;
    sky::Ref<sky::GameObject> _OK, _Late;
    /// Store badges: Google, Amazon, Huawei, in this order.
    std::vector<sky::Ref<sky::GameObject>> _Platforms;
    /// The texts of each language.
    std::vector<sky::Ref<sky::GameObject>> _Chinese, _ChineseTr, _English;
    /// The dialog shows when the counter is greater than this.
    std::int32_t _Num = 2;

    static constexpr const char* kInterval = "CenterRateInterval";
    static constexpr int kAfterAnswer = -7;
    /// Seconds before the buttons listen, so a tap meant for the scene below does not answer it.
    static constexpr float kListenAfter = 1.0f;

    static void Reflect(sky::FieldList<CenterRate>& f);

    void Start() override;

    /// The rate button: the store page of this build (behind the number lock outside the Google
    /// stores; nothing for ApplePay), then the counter goes back and the dialog closes.
    void ClickOK();
    /// The later button.
    void ClickLate();
    /// Whether the buttons listen yet.
    bool Listening() const { return m_Listening; }

    /// The page the rate button opens for `type`; empty for ApplePay, whose button does nothing.
    static std::string PageFor(ExportType type);

private:
    void Listen();
    void Answered();

    bool m_Listening = false;
    sky::Ref<sky::GameObject> m_Lock;
};
