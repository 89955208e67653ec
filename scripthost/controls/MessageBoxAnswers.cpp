// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/MessageBoxAnswers.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace scriptel {

namespace {

// Keeps remembered message answers in a settings store that is picked by company and by the
// executable's file name. Read and Write each open their own store through openStore, which
// prefers the factory held here once SetStoreFactory has set one. Both build the value name with
// ValueName, so an answer written under a name and number is found again under the same pair.
MessageBoxAnswers::StoreFactory& factory()
{
    static MessageBoxAnswers::StoreFactory f;
    return f;
}

std::unique_ptr<platform::SettingsStore> openStore(const std::string& company)
{
    const std::string program = MessageBoxAnswers::ProgramFileName();
    if (factory())
        return factory()(company, program);
    return std::make_unique<platform::SettingsStore>(company, program);
}

} // namespace

void MessageBoxAnswers::SetStoreFactory(StoreFactory f)
{
    factory() = std::move(f);
}

std::string MessageBoxAnswers::ValueName(const std::string& answerName, int32_t messageNumber)
{
    return answerName + std::to_string(messageNumber);
}

std::string MessageBoxAnswers::ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// Zero is returned for an empty name, for a factory that gives no store and for a value not
// present, so a stored 0 looks the same as no answer.
int32_t MessageBoxAnswers::Read(const std::string& company, const std::string& answerName, int32_t messageNumber)
{
    if (answerName.empty())
        return 0;
    const std::unique_ptr<platform::SettingsStore> store = openStore(company);
    return store ? store->getProfileInt(kSection, ValueName(answerName, messageNumber), 0) : 0;
}

void MessageBoxAnswers::Write(const std::string& company, const std::string& answerName, int32_t messageNumber,
                              int32_t answer)
{
    if (answerName.empty())
        return;
    const std::unique_ptr<platform::SettingsStore> store = openStore(company);
    if (!store)
        return;
    store->writeProfileInt(kSection, ValueName(answerName, messageNumber), answer);
    store->sync(); // a store that cannot be written loses only this answer
}

} // namespace scriptel
