// The exported operations of target control, callback lists, error texts and
// the system description, as the debug controller calls them: declared in the
// public interface (tolva/target.h), beside the records of target control.
#ifndef TOLVA_TOOLBOX_API_H
#define TOLVA_TOOLBOX_API_H

#include "target_records.h"
#include "tolva/target.h"

#endif
