#include "shared/ErrorCode.h"

namespace Norvane_SDK {

std::string ToString(ErrorCode code) {
    switch (code) {
#define NORVANE_ERROR_NAME(name) \
    case ErrorCode::name:        \
        return #name;
        NORVANE_ERROR_NAME(Unknown)
        NORVANE_ERROR_NAME(Init_Required)
        NORVANE_ERROR_NAME(Init_InvalidArguments)
        NORVANE_ERROR_NAME(Init_InvalidConfig)
        NORVANE_ERROR_NAME(Init_InProgress)
        NORVANE_ERROR_NAME(Init_AlreadyInitialized)
        NORVANE_ERROR_NAME(Login_Required)
        NORVANE_ERROR_NAME(Login_InvalidArguments)
        NORVANE_ERROR_NAME(Login_AlreadyLoggedIn)
        NORVANE_ERROR_NAME(Login_Cancel)
        NORVANE_ERROR_NAME(Login_LoggedFailed)
        NORVANE_ERROR_NAME(Login_Status_Check_Failed)
        NORVANE_ERROR_NAME(LogOut_NotLoggedIn)
        NORVANE_ERROR_NAME(LogOut_Failed)
        NORVANE_ERROR_NAME(Account_Info_Fetch_Failed)
        NORVANE_ERROR_NAME(Account_Bind_Invalid_Type)
        NORVANE_ERROR_NAME(Account_Already_Bound)
        NORVANE_ERROR_NAME(Account_Bind_Canceled)
        NORVANE_ERROR_NAME(Account_Bind_Failed)
        NORVANE_ERROR_NAME(Account_Bind_Check_Failed)
        NORVANE_ERROR_NAME(Game_Account_ID_Required)
        NORVANE_ERROR_NAME(Floating_Button_Locked)
        NORVANE_ERROR_NAME(Internal_DeviceID_Fetch_Failed)
        NORVANE_ERROR_NAME(Internal_AccessToken_Fetch_Failed)
        NORVANE_ERROR_NAME(Internal_RefreshToken_Fetch_Failed)
        NORVANE_ERROR_NAME(Internal_Json_Process_Failed)
        NORVANE_ERROR_NAME(Internal_SDK_Prefabs_Load_Failed)
#undef NORVANE_ERROR_NAME
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

}  // namespace Norvane_SDK
