/* The whole exported interface of tolva.dll, the debug toolbox: every export
 * of tolva/tolva.def under its plain name, with the records and codes it
 * exchanges.  A client includes this header alone, or only the headers of
 * the areas it uses. */
#ifndef QOR_TOLVA_TOLVA_H
#define QOR_TOLVA_TOLVA_H

#include "toolconf.h"
#include "tolva/records.h"
#include "tolva/target.h"
#include "tolva/symbols.h"
#include "tolva/sources.h"
#include "tolva/declarations.h"
#include "tolva/values.h"
#include "tolva/points.h"
#include "tolva/execution.h"
#include "tolva/registers.h"
#include "tolva/utilities.h"
#include "tolva/converters.h"

#endif
