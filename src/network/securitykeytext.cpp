#include "securitykeytext.h"

#include <QCoreApplication>

namespace
{
QString tr(const char *text)
{
    return QCoreApplication::translate("SecurityKey", text);
}
} // namespace

QString securityKeyTitle(const QString &relyingParty)
{
    return relyingParty.isEmpty() ? tr("Security key")
                                  : tr("Security key for %1").arg(relyingParty);
}

bool securityKeyBoxShown(SecurityKeyStep step)
{
    switch (step) {
    case SecurityKeyStep::NotStarted:
    case SecurityKeyStep::SelectAccount:
    case SecurityKeyStep::CollectPin:
    case SecurityKeyStep::FinishTokenCollection:
    case SecurityKeyStep::RequestFailed:
        return true;
    case SecurityKeyStep::Cancelled:
    case SecurityKeyStep::Completed:
        break;
    }
    return false;
}

QString securityKeyText(SecurityKeyStep step, SecurityKeyFailure failure, const SecurityKeyPin &pin)
{
    switch (step) {
    case SecurityKeyStep::SelectAccount:
        return tr("Choose the account to sign in with.");
    case SecurityKeyStep::CollectPin:
        return securityKeyPinText(pin);
    case SecurityKeyStep::NotStarted: // the engine has yet to say more: it waits for a key
    case SecurityKeyStep::FinishTokenCollection:
        return tr("Insert your security key and touch it.");
    case SecurityKeyStep::RequestFailed:
        return securityKeyFailureText(failure);
    case SecurityKeyStep::Cancelled:
    case SecurityKeyStep::Completed:
        break;
    }
    return {};
}

QString securityKeyFailureText(SecurityKeyFailure failure)
{
    switch (failure) {
    case SecurityKeyFailure::Timeout:
        return tr("The time to use your security key ran out.");
    case SecurityKeyFailure::KeyNotRegistered:
        return tr("This security key is not registered with this site. Try another key.");
    case SecurityKeyFailure::KeyAlreadyRegistered:
        return tr("This security key is already registered with this site. Use another key.");
    case SecurityKeyFailure::SoftPinBlock:
        return tr("Your security key is locked after too many wrong PINs. Remove it, insert it "
                  "again and try once more.");
    case SecurityKeyFailure::HardPinBlock:
        return tr("Your security key is locked after too many wrong PINs. Its PIN has to be "
                  "reset before it can be used again.");
    case SecurityKeyFailure::AuthenticatorRemovedDuringPinEntry:
        return tr("The security key was removed before its PIN was entered.");
    case SecurityKeyFailure::AuthenticatorMissingResidentKeys:
        return tr("This security key cannot keep a sign-in for this site. Use another key.");
    case SecurityKeyFailure::AuthenticatorMissingUserVerification:
        return tr("This security key cannot check that it is you: it has no PIN or fingerprint "
                  "set up. Use another key.");
    case SecurityKeyFailure::AuthenticatorMissingLargeBlob:
        return tr("This security key cannot store what this site asks it to. Use another key.");
    case SecurityKeyFailure::NoCommonAlgorithms:
        return tr("This security key does not support what this site asks for. Use another key.");
    case SecurityKeyFailure::StorageFull:
        return tr("This security key has no room for another sign-in. Remove one from it, or use "
                  "another key.");
    case SecurityKeyFailure::UserConsentDenied:
        return tr("The request was refused on the security key.");
    case SecurityKeyFailure::WinUserCancelled:
        return tr("The request was cancelled.");
    }
    return tr("Your security key could not be used.");
}

QString securityKeyPinText(const SecurityKeyPin &pin)
{
    using Error = SecurityKeyPin::Error;
    using Reason = SecurityKeyPin::Reason;
    QString problem;
    switch (pin.error) {
    case Error::NoError:
        break;
    case Error::InternalUvLocked:
        problem = tr("Your security key no longer takes your fingerprint.");
        break;
    case Error::WrongPin:
        problem = tr("That PIN is not right.");
        break;
    case Error::TooShort:
        problem = tr("That PIN is too short.");
        break;
    case Error::InvalidCharacters:
        problem = tr("That PIN holds characters the key does not take.");
        break;
    case Error::SameAsCurrentPin:
        problem = tr("The new PIN has to differ from the current one.");
        break;
    }
    QString ask;
    switch (pin.reason) {
    case Reason::Challenge:
        ask = tr("Enter your security key's PIN.");
        if (pin.remainingAttempts == 1)
            ask += QLatin1Char(' ') + tr("1 attempt left before the key locks.");
        else if (pin.remainingAttempts >= 0)
            ask += QLatin1Char(' ') +
                   tr("%1 attempts left before the key locks.").arg(pin.remainingAttempts);
        break;
    case Reason::Set:
        ask = tr("Choose a PIN for your security key, at least %1 characters long.")
                  .arg(pin.minLength);
        break;
    case Reason::Change:
        ask = tr("Your security key asks for a new PIN, at least %1 characters long.")
                  .arg(pin.minLength);
        break;
    }
    return problem.isEmpty() ? ask : problem + QLatin1Char(' ') + ask;
}
