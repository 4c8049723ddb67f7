#pragma once
// A store with its commands whose long writes report their progress, and the progress as it stood
// when the last write committed.
#include "host/commands/command_table.h"
#include "host/store/operation_progress.h"
#include "host/store/store_commands.h"
#include "tests/host/store_fixture.h"

namespace kaldeo::host::store {

struct ProgressFixture : StoreFixture {
    OperationProgress progress;
    Json seen;
    CommandTable commands;

    ProgressFixture() {
        store->reportProgressTo(progress);
        store->setChangeListener([this](const StoreChanges&) { seen = progress.snapshot(); });
        registerStoreCommands(commands, *store);
    }
};

}  // namespace kaldeo::host::store
