// The engine object model (Quillet.dll): every class of the model.
#ifndef QUILLET_H
#define QUILLET_H

#include "quillet_base.h"
#include "quillet_objects.h"
#include "quillet_containers.h"

#endif
