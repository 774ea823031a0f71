#pragma once

#include "ConfigJob.h"
#include "ConfigTransfer.h"
#include "WriteCheck.h"

// Writes a comparison's differences to the module one at a time, each checked by its
// read-back before the next is written (WriteJob): what it reports as taken is what the
// module then said it holds. Cancelled, it stops once the value on its way was read back, so no write
// is left unconfirmed; written() says how many were.
class ConfigApplyJob : public ConfigJob
{
    Q_OBJECT
public:
    ConfigApplyJob(KAVIModuleInterface* module, const QList<ConfigTransfer::Difference>& differences,
                   QObject* parent = nullptr);

    // The values written and read back so far, and those of them that did not take.
    int written() const { return done(); }
    QList<ConfigTransfer::Failure> failures() const { return m_failures; }

protected:
    void runStep(int index) override;

private:
    void checked(const ConfigTransfer::Difference& d, const Parameter& description, const WriteCheck& check);

    QList<ConfigTransfer::Difference> m_differences;
    ConfigTransfer m_transfer;
    QList<ConfigTransfer::Failure> m_failures;
};
