// The DOSBox configuration files of a launch. DOSBox reads them in the order
// given, a later setting replacing an earlier one: the bridge's defaults,
// then the user's own configuration, then KELV_DOSBOX_CONF, then what the
// launch needs.
#pragma once
#include <string>

// Settings the bridge would rather have than DOSBox's defaults; the user's
// configuration, read after them, still decides.
std::string bridgeDefaults();

// A configuration without its [autoexec] section: DOSBox runs every file's
// [autoexec] lines before the launch's, and they could mount C elsewhere.
std::string withoutAutoexec(const std::string& text);

struct LaunchSetup {
    std::string driveC;      // the host folder mounted as C, a plain path
    std::string driveD;      // a second folder mounted as D, or ""
    std::string serialLine;  // one [serial] setting, such as "serial2=modem listenport:2342", or ""
    std::string ipxCommand;  // an IPXNET command run before the line, or "" for no IPX network
    std::string line;        // the DOS command line
};

// The launch's own configuration: the serial port or IPX network, then an
// [autoexec] that mounts the drives, runs the line and leaves DOSBox.
std::string launchConf(const LaunchSetup& setup);
