// Device callbacks: the base the device model keeps a list of.
#ifndef KIRO_EMU_DEVCB_H
#define KIRO_EMU_DEVCB_H

class validity_checker;

class devcb_base
{
public:
	virtual ~devcb_base() = default;
	virtual void validity_check(validity_checker &valid) const = 0;
};

#endif // KIRO_EMU_DEVCB_H
