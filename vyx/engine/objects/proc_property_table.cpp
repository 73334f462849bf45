// The table of the seven processor properties: what makes each available,
// the capability flag a change needs, and the text of a refused change.
#include "proc_properties.h"

namespace {

const ProcPropertyRow kRows[PROCPROP_Count] = {
    {"vector catch", 0, PROCCAP_VectorCatch, "Vector catch can not be set."},
    {"comms channel", PROCCAP_CommsChannel, PROCCAP_CommsChannel, "Comms channel option not available."},
    {"semihosting", PROCCAP_Semihosting, PROCCAP_StandardSemihosting | PROCCAP_DCCSemihosting,
     "semihosting option is not available."},
    {"semihosting vector", PROCCAP_Semihosting | PROCCAP_SemihostingVector, PROCCAP_SemihostingVector,
     "semihosting_vector cannot be modified."},
    {"DCC semihosting handler address", PROCCAP_Semihosting | PROCCAP_DCCSemihosting, PROCCAP_DCCSemihosting,
     "semihosting_dcchandler_address cannot be modified."},
    {"Qor semihosting SWI", PROCCAP_Semihosting | PROCCAP_QorSWI, PROCCAP_QorSWI,
     "qor_semihosting_swi can not be changed."},
    {"Lisk semihosting SWI", PROCCAP_Semihosting | PROCCAP_LiskSWI, PROCCAP_LiskSWI,
     "lisk_semihosting_swi can not be changed."},
};

}  // namespace

const ProcPropertyRow *ProcPropertyRowOf(int number) {
  return number >= 0 && number < PROCPROP_Count ? &kRows[number] : nullptr;
}
