// The application framework: one header for everything built on it.
#ifndef FRAMEWORK_H
#define FRAMEWORK_H

#include "fw_base.h"
#include "fw_object.h"
#include "fw_string.h"
#include "fw_coll.h"
#include "fw_except.h"
#include "fw_cmdtarget.h"
#include "fw_thread.h"
#include "fw_module.h"
#include "fw_geom.h"
#include "fw_gdi.h"
#include "fw_wnd.h"
#include "fw_app.h"
#include "fw_frame.h"
#include "fw_bars.h"
#include "fw_doc.h"
#include "fw_ctrl.h"
#include "fw_dlg.h"
#include "fw_ole.h"
#include "fw_resource.h"

#endif
