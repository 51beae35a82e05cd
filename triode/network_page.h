// SPDX-License-Identifier: MIT
// The network page: input network (T or PI), output network, eight items.
#pragma once

#include <string>

#include "triode/design.h"
#include "triode/page_texts.h"
#include "rf/model/console.h"
#include "triode/triode_program.h"

namespace triode {

// Drawn afresh (T input shown; networks computed outside the dynamic state),
// then its key loop.
Place network_page(rf::Console& con, Design& d, const TubeData& tube);
// The key loop on the page's restored image.
Place restored_network_page(rf::Console& con, Design& d, const TubeData& tube);

}  // namespace triode
