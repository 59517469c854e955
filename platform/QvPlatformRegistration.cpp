/*
 * Registers the layout classes of the name, option, billing, login and block dialogs with the UI
 * loader, pairing each class name with a loader type. The functions are passed by address and none
 * is called here, so no dialog is built at this point.
 */
#include "platform/QvPlatformRegistration.h"

#include "platform/billing/QvDCBilling.h"
#include "platform/login/QvDCBlockLogin.h"
#include "platform/login/QvDCLogin.h"
#include "platform/login/QvDCNickName.h"
#include "platform/options/QvOptionController.h"
#include "ui/loading/QvUILoader.h"

void qvRegisterPlatform() {
    // The layout classes of platform/, by the names their layouts give them.
    QvUILoader::installClass("QvDCNickName", &QvUILoader::loaderOf<QvDCNickNameLoader>);
    // Nothing ties the string to the loader type at compile time. A misspelt name still builds, so
    // when a class is renamed, compare its string with the one in the layout.
    QvUILoader::installClass("QvDCNickNameConfirm", &QvUILoader::loaderOf<QvDCNickNameConfirmLoader>);
    QvUILoader::installClass("QvDCOption", &QvUILoader::loaderOf<QvDCOptionLoader>);
    QvUILoader::installClass("QvDCOption_Language", &QvUILoader::loaderOf<QvDCOption_LanguageLoader>);
    QvUILoader::installClass("QvDCBilling", &QvUILoader::loaderOf<QvDCBillingLoader>);
    QvUILoader::installClass("QvDCLogin_StartGame", &QvUILoader::loaderOf<QvDCLogin_StartGameLoader>);
    QvUILoader::installClass("QvDCLogin_Recovery", &QvUILoader::loaderOf<QvDCLogin_RecoveryLoader>);
    QvUILoader::installClass("QvDCLogin_Register", &QvUILoader::loaderOf<QvDCLogin_RegisterLoader>);
    QvUILoader::installClass("QvDCBlockLogin", &QvUILoader::loaderOf<QvDCBlockLoginLoader>);
}
