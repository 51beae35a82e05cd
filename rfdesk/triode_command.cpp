#include "commands.h"

namespace rfdesk {

void triode_options(CLI::App& app, TriodeOptions& o) { add_network_options(app, o.net); }

Report run_triode(const TriodeOptions&) { throw UsageError("triode is not built yet"); }

}  // namespace rfdesk
