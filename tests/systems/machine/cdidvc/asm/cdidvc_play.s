| Unlocks the cartridge's MPEG RAM, checks it, feeds the system streams
| that the test placed in RAM through SCC68070 DMA channel 2, one to the
| video path and one to the audio path, and plays them. The test sets
| video_addr/video_words and audio_addr/audio_words (0 words: no feed).

	.equ	REGS, 0xe00000
	.equ	FMA_CMD, REGS + 2 * 0x1800
	.equ	FMV_SYSCMD, REGS + 2 * 0x2060
	.equ	FMV_VIDCMD, REGS + 2 * 0x2061
	.equ	FMV_IVEC, REGS + 2 * 0x206e
	.equ	MPEG_RAM, 0xe80000
	.equ	DMA2_OCR, 0x80004045
	.equ	DMA2_MTC, 0x8000404a
	.equ	DMA2_MAC, 0x8000404c

	.section .vectors, "a"
	.long	0x0007ff00
	.long	start

	.text
	.globl	start
start:
	| 64 register writes unlock the MPEG RAM
	lea	FMV_IVEC, %a0
	move.w	#63, %d0
1:	move.w	#0x0800, (%a0)
	dbra	%d0, 1b

	move.w	#0x1234, MPEG_RAM + 0x100
	move.w	#0xabcd, MPEG_RAM + 0x7fffe
	move.w	MPEG_RAM + 0x100, ram_check
	move.w	MPEG_RAM + 0x7fffe, ram_check + 2

	move.w	#0x1000, FMV_SYSCMD		| enable the display path

	| channel 2: memory to device
	move.b	#0, DMA2_OCR
	tst.l	video_words
	beq.s	2f
	move.l	video_addr, DMA2_MAC
	move.w	video_words + 2, DMA2_MTC
	move.w	#0x8000, FMV_SYSCMD		| feed the video path
2:	tst.l	audio_words
	beq.s	3f
	move.l	audio_addr, DMA2_MAC
	move.w	audio_words + 2, DMA2_MTC
	move.w	#0x8000, FMA_CMD		| feed the audio path
3:	move.w	#0x0008, FMV_SYSCMD		| play
	move.w	#0x0600, FMV_VIDCMD		| show
	move.w	#1, done

4:	stop	#0x2700
	bra.s	4b

	.balign	4
	.globl	video_addr, video_words, audio_addr, audio_words, ram_check, done
video_addr:	.long	0
video_words:	.long	0
audio_addr:	.long	0
audio_words:	.long	0
ram_check:	.word	0, 0
done:		.word	0
