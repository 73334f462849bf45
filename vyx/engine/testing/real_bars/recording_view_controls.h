// The recording view control registered under its own CLSID and under the
// CLSID of every view kind of the site tables, so that every bar the frame
// makes hosts it.
#ifndef VYX_ENGINE_TESTING_RECORDING_VIEW_CONTROLS_H
#define VYX_ENGINE_TESTING_RECORDING_VIEW_CONTROLS_H

void RegisterRecordingViewControls();

#endif
