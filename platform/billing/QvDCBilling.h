#pragma once

// The payment choice ("UI/QvDCBilling.ccbi", titled "Dialog_Title_Pay"):
// the store or the web payment, for the cash item GID, for oneself (GiftUID
// 0) or as a gift to the friend GiftUID. A choice posts the matching
// purchase request and closes the dialog; closing the frame posts nothing.
// The opener sets GID and GiftUID after createDialog.

#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvDCBilling : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCBilling.ccbi";
    static constexpr const char* kTitleSID = "Dialog_Title_Pay";

    ENG_CREATE_FUNC(QvDCBilling)
    QvDCBilling() = default;
    ~QvDCBilling() override;

    virtual int getGID() const { return m_iGID; }
    virtual void setGID(int gid) { m_iGID = gid; }
    virtual int getGiftUID() const { return m_iGiftUID; }
    virtual void setGiftUID(int uid) { m_iGiftUID = uid; }

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // "inAppBillingGift" for a GiftUID other than 0, else "inAppBilling".
    void _onClickGooglePlay(eng::Object* sender);
    // The same through the web payment, with the session held.
    void _onClickInicis(eng::Object* sender);

    QvButton* getStoreButton() const { return m_pkBtnGooglePlay; }
    QvButton* getInicisButton() const { return m_pkBtnInicis; }

private:
    int m_iGID = 0;
    int m_iGiftUID = 0;
    QvButton* m_pkBtnGooglePlay = nullptr;  // retained
    QvButton* m_pkBtnInicis = nullptr;      // retained
};

using QvDCBillingLoader = QvNodeLoader<QvDCBilling, eng::LayerLoader>;
