| Unlocks the cartridge's MPEG RAM, checks it, feeds the system streams
| that the test placed in RAM through SCC68070 DMA channel 2, one to the
| video path and one to the audio path, and plays them, counting the
| cartridge's field interrupts on level 4. The test fills the parameter
| block (0 words: no feed). Results: the two MPEG RAM words read back;
| checkpoint 1 once playing.

	.include "cdi_test.inc"

	.equ	REGS, 0xe00000
	.equ	FMA_CMD, REGS + 2 * 0x1800
	.equ	FMV_IER, REGS + 2 * 0x2030
	.equ	FMV_ISR, REGS + 2 * 0x2031
	.equ	FMV_SYSCMD, REGS + 2 * 0x2060
	.equ	FMV_VIDCMD, REGS + 2 * 0x2061
	.equ	FMV_IVEC, REGS + 2 * 0x206e
	.equ	MPEG_RAM, 0xe80000
	.equ	DMA2_OCR, SCC_DMA2 + 0x05
	.equ	DMA2_MTC, SCC_DMA2 + 0x0a
	.equ	DMA2_MAC, SCC_DMA2 + 0x0c

	.equ	PARAMS, 0x0f000
	.globl	VIDEO_ADDR, VIDEO_WORDS, AUDIO_ADDR, AUDIO_WORDS, FIELDS
	.equ	VIDEO_ADDR, PARAMS
	.equ	VIDEO_WORDS, PARAMS + 4
	.equ	AUDIO_ADDR, PARAMS + 8
	.equ	AUDIO_WORDS, PARAMS + 12
	.equ	FIELDS, PARAMS + 16
	.equ	FIELD_VECTOR, 0x60

	RESET_VECTORS

	.text
	.globl	start
start:
	| 64 register writes unlock the MPEG RAM
	lea	FMV_IVEC, %a0
	move.w	#63, %d0
1:	move.w	#0, (%a0)
	dbra	%d0, 1b

	move.w	#0x1234, MPEG_RAM + 0x100
	move.w	#0xabcd, MPEG_RAM + 0x7fffe
	move.w	MPEG_RAM + 0x100, MB_RESULT
	move.w	MPEG_RAM + 0x7fffe, MB_RESULT

	| field ends interrupt on level 4 with our vector
	clr.l	FIELDS
	SET_VECTOR FIELD_VECTOR, field_end
	move.w	#FIELD_VECTOR << 3, FMV_IVEC
	move.w	#0x0800, FMV_IER

	move.w	#0x1000, FMV_SYSCMD		| enable the display path

	| channel 2: memory to device
	move.b	#0, DMA2_OCR
	tst.l	VIDEO_WORDS
	beq.s	2f
	move.l	VIDEO_ADDR, DMA2_MAC
	move.w	VIDEO_WORDS + 2, DMA2_MTC
	move.w	#0x8000, FMV_SYSCMD		| feed the video path
2:	tst.l	AUDIO_WORDS
	beq.s	3f
	move.l	AUDIO_ADDR, DMA2_MAC
	move.w	AUDIO_WORDS + 2, DMA2_MTC
	move.w	#0x8000, FMA_CMD		| feed the audio path
3:	move.w	#0x0008, FMV_SYSCMD		| play
	move.w	#0x0600, FMV_VIDCMD		| show
	move.w	#1, MB_CHECKPOINT

4:	stop	#0x2000
	bra.s	4b

field_end:
	move.w	FMV_ISR, %d7			| the read acknowledges
	addq.l	#1, FIELDS
	rte
