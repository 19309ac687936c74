// The platform layer's option set. Modules receive it at start; the
// platform layer gives it its options.
#ifndef KIRO_HOST_OSD_OPTIONS_H
#define KIRO_HOST_OSD_OPTIONS_H

class osd_options
{
public:
	osd_options() = default;
	virtual ~osd_options() = default;
};

#endif // KIRO_HOST_OSD_OPTIONS_H
