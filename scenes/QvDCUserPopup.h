#pragma once

// The user popup ("UI/QvDCUserPopup.ccbi"), in its least form: it keeps whom
// it is about and which menu entries it offers (bits of EMenu); its visit
// entry posts "onClickVisit". The entries' buttons come with the social
// dialogs.

#include <string>

#include "QvDialogContents.h"
#include "QvNodeLoader.h"

class QvDCUserPopup : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCUserPopup.ccbi";
    enum EMenu {
        kMenuKick = 1 << 0,
        kMenuMember = 1 << 1,
        kMenuSubChief = 1 << 2,
        kMenuChief = 1 << 3,
        kMenuVisit = 1 << 4,
        kMenuInvite = 1 << 5,
        kMenuClanInfo = 1 << 6,
    };

    ENG_CREATE_FUNC(QvDCUserPopup)

    void setName(const std::string& nick) { _nick = nick; }
    const std::string& getName() const { return _nick; }
    void setUID(int uid) { _uid = uid; }
    int getUID() const { return _uid; }
    void setVisitAsEnemy(bool enemy) { _visitAsEnemy = enemy; }
    bool getVisitAsEnemy() const { return _visitAsEnemy; }
    void setClanName(const std::string& name) { _clanName = name; }
    const std::string& getClanName() const { return _clanName; }
    void enableMenu(int mask) { _menu = mask; }
    int getMenu() const { return _menu; }

    // The visit entry: closes the popup and posts "onClickVisit".
    void onVisit(eng::Object* sender);

private:
    std::string _nick;
    int _uid = 0;
    bool _visitAsEnemy = false;
    std::string _clanName;
    int _menu = 0;
};

using QvDCUserPopupLoader = QvNodeLoader<QvDCUserPopup, eng::LayerLoader>;
