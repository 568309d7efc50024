#pragma once

namespace veltrane::shared::core {

// The 16-bit number of every message between client, game server and master
// server. The enumerators convert to the transport's unsigned short, so they
// serve sendMessage, comparisons and case labels alike; the wrapper keeps
// their names (Settings, Players, ...) out of the namespace.
struct MessageType {
    enum Type : unsigned short {
        // Queued or consumed by the transport itself.
        Connected = 1,
        ConnectionLost = 2,
        ServerFailed = 3,
        ServerStarted = 4,
        Ping = 5,
        Pong = 6,
        // Between client and game server.
        PlayerID = 7,
        TurnStarted = 8,
        Allies = 9,
        InfoText = 10,
        CeasedFire = 14,
        Chat = 15,
        Events = 16,
        // Also the master server's answer to a log-in or registration of another version.
        OutdatedVersion = 17,
        Join = 18,
        Disconnect = 19,
        WorldStateRequest = 21,
        Operations = 22,
        OperationTargets = 23,
        Players = 24,
        Ready = 25,
        Refresh = 26,
        ReadyChanged = 27,
        Settings = 28,
        RuleSet = 29,
        ServerName = 32,
        ServerPassword = 33,
        SharedRadar = 35,
        GameOver = 36,
        Slots = 37,
        GameStarting = 38,
        Statistics = 40,
        BackToLobby = 41,
        Surrender = 42,
        Territories = 43,
        TurnTimer = 44,
        Turn = 45,
        Units = 46,
        UnitTargets = 47,
        VisibleTerritories = 48,
        PlayerAccounts = 51,
        AddressRequest = 54,
        Seed = 62,
        Authenticating = 63,
        Authenticated = 64,
        WorldUpdateBegin = 65,
        WorldUpdateEnd = 66,
        // Between the master server and its clients and game servers.
        Login = 11,
        LoginAccepted = 12,
        ServerLogin = 13,
        GameListingReport = 30,
        GameList = 31,
        NameChanged = 34,
        GameStatisticsReport = 49,
        ProfileRequest = 50,
        ClientAddress = 52,
        Profile = 53,
        AddressQuery = 55,
        LoginRefused = 56,
        RegisterAccount = 57,
        RegisterRefused = 58,
        RegisterAccepted = 59,
        Challenge = 60,
        RankedGameReport = 61,
        AccountInfoRequest = 67,
        AccountInfo = 68,
        UpdateAccount = 69,
        AccountUpdated = 70,
        AccountUpdateRefused = 71,
        NameCheck = 77,
    };
};

}  // namespace veltrane::shared::core
