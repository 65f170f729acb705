#pragma once

#include <QString>

// A page's security-key request (WebAuthn) as its box tells it. The enums
// follow the engine's own (QWebEngineWebAuthUxRequest) value for value, so
// that they convert by number, and the words are testable on every engine.

// What the request waits for.
enum class SecurityKeyStep {
    NotStarted,
    SelectAccount,
    CollectPin,
    FinishTokenCollection, // insert the key and touch it
    RequestFailed,
    Cancelled,
    Completed,
};

// Why it failed.
enum class SecurityKeyFailure {
    Timeout,
    KeyNotRegistered,
    KeyAlreadyRegistered,
    SoftPinBlock,
    HardPinBlock,
    AuthenticatorRemovedDuringPinEntry,
    AuthenticatorMissingResidentKeys,
    AuthenticatorMissingUserVerification,
    AuthenticatorMissingLargeBlob,
    NoCommonAlgorithms,
    StorageFull,
    UserConsentDenied,
    WinUserCancelled,
};

// What the key asks a PIN for, and what was wrong with the one before.
struct SecurityKeyPin {
    enum class Reason { Set, Change, Challenge };
    enum class Error {
        NoError,
        InternalUvLocked,
        WrongPin,
        TooShort,
        InvalidCharacters,
        SameAsCurrentPin
    };
    Reason reason = Reason::Challenge;
    Error error = Error::NoError;
    int minLength = 0;
    int remainingAttempts = -1; // for a challenge; unknown when negative
};

// The box's title: "Security key for example.com".
QString securityKeyTitle(const QString &relyingParty);
// Whether the request waits in a box at step; the others end it.
bool securityKeyBoxShown(SecurityKeyStep step);
// The box's words at step; failure and pin where the step has them.
QString securityKeyText(SecurityKeyStep step, SecurityKeyFailure failure = {},
                        const SecurityKeyPin &pin = {});
QString securityKeyFailureText(SecurityKeyFailure failure);
QString securityKeyPinText(const SecurityKeyPin &pin);
