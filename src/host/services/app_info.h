// The application's names and build version: what save states, input
// recordings, settings files and the host's system information report.
// Below every layer that reports them, so that none has to reach up.
#ifndef KIRO_HOST_SERVICES_APP_INFO_H
#define KIRO_HOST_SERVICES_APP_INFO_H

inline constexpr char bare_build_version[] = "0.1.0";
inline constexpr char build_version[] = "0.1.0 (vazaziza)";
inline constexpr char bare_vcs_revision[] = "vazaziza";

namespace app_info {

inline constexpr char appname[] = "TULK";
inline constexpr char appname_lower[] = "tulk";
inline constexpr char configname[] = "tulk";
inline constexpr char copyright[] =
	"Copyright the kiro_cdi developers\n"
	"Released under the terms of its licence.\n"
	"\n"
	"CD-i is a trademark of its owner; this program is not endorsed by it.";
inline constexpr char copyright_info[] =
	"Copyright the kiro_cdi developers; released under the terms of its licence.";

} // namespace app_info

#endif // KIRO_HOST_SERVICES_APP_INFO_H
