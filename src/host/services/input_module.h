// The interface of the host-layer input modules.
#ifndef KIRO_HOST_SERVICES_INPUT_MODULE_H
#define KIRO_HOST_SERVICES_INPUT_MODULE_H

#include "host/services/modules.h"

class running_machine;

// Adds machine-bound steps to the module life cycle: the inherited init sees only the options, so
// the running machine first arrives through input_init.
class input_module : public osd_module
{
public:
	using osd_module::osd_module;

	virtual void input_init(running_machine &machine) = 0;
	virtual void poll_if_necessary(running_machine &machine) = 0;
	virtual void pause() = 0;
	virtual void resume() = 0;
};

#endif // KIRO_HOST_SERVICES_INPUT_MODULE_H
