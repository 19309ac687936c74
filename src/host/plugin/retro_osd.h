// The host build's platform object: the common platform layer over the host
// option set, with the host's end-of-frame update, input update, video and
// window start and stop, and input type adjustments.
#ifndef KIRO_HOST_PLUGIN_RETRO_OSD_H
#define KIRO_HOST_PLUGIN_RETRO_OSD_H

#include "host/plugin/osd_common.h"
#include "host/plugin/vmain.h"

class retro_osd_interface : public osd_common_t
{
public:
	explicit retro_osd_interface(retro_options &options);
	~retro_osd_interface() override;

	void init(running_machine &machine) override;
	void update(bool skip_redraw) override;
	void input_update() override;
	void customize_input_type_list(std::vector<input_type_entry> &typelist) override;

	void video_register() override;
	bool video_init() override;
	bool window_init() override;
	void video_exit() override;
	void window_exit() override;
	void build_slider_list() override;
	void update_slider_list() override;
	osd_options &options() override { return m_options; }
	// the host's disc list
	media_host *media() override;

	// the machine's log texts, unchanged, on standard error
	void output_oslog(const char *buffer);

private:
	retro_options &m_options;
};

#endif // KIRO_HOST_PLUGIN_RETRO_OSD_H
