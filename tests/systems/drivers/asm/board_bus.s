| Bus errors on the cdimono1 board: a series of accesses, each with the
| continuation its bus-error handler resumes at (the handler never returns
| through the exception frame). After each access the number of bus errors
| taken so far is stored in a result word; then the program waits.

	.include "cdi_test.inc"

	.equ	COUNT, STACK_RAM	| bus errors taken
	.equ	CONT, STACK_RAM+4	| where the handler resumes
	.equ	RESULTS, STACK_RAM+8	| COUNT after each step
	.equ	DONE, STACK_RAM+0x20	| 0x600D at the end

	RESET_VECTORS

	.macro	STEP n, access
	lea	.Lafter\@(%pc),%a0
	move.l	%a0,(CONT).l
	\access
.Lafter\@:
	move.w	(COUNT).l,(RESULTS+2*\n).l
	.endm

	.text
	.globl	start
start:
	move.l	%sp,(STACK_RAM+0x24).l
	SET_VECTOR 2, bus_error
	clr.w	(COUNT).l
	STEP	0, "move.w (0x600000).l,%d0"
	STEP	1, "move.b (0x600001).l,%d0"
	STEP	2, "move.w #0x1234,(0x400000).l"
	STEP	3, "tst.w (0x318000).l"
	STEP	4, "tst.w (0x1000000).l"
	STEP	5, "tst.w (0xe80004).l"
	STEP	6, "tst.w (0x500000).l"
	move.w	#0x600d,(DONE).l
	lea	idle(%pc),%a0
	move.l	%a0,(CONT).l
idle:
	stop	#0x2700
	bra.s	idle

bus_error:
	lea	STACK_TOP,%sp
	addq.w	#1,(COUNT).l
	move.l	(CONT).l,%a0
	jmp	(%a0)
