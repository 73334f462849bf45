// The procedure that installs the upper layers' answers into every service
// table, which the first step of Dbg_Initialise calls.  The library's top
// names it when the library is loaded; test programs, which have no top,
// leave it unset and install real services or fakes themselves.
#ifndef TOLVA_STARTUP_SERVICES_H
#define TOLVA_STARTUP_SERVICES_H

typedef void DbgServiceInstaller();

// Names the installer (null: start-up installs nothing).
void dbg_set_service_installer(DbgServiceInstaller *installer);

#endif
