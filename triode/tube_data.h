// Reading a tube data file into the tube record.
#pragma once

#include "design_values.h"
