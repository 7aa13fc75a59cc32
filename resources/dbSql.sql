-- Starting schema of the library database "application.sqlite".
-- The upgrade chain brings it to the current schema on the first start, so
-- keep these tables at their starting width: no Vocabulary, no RadioStations
-- and no Items index (the Items rebuild creates them).

CREATE TABLE IF NOT EXISTS `Publishers` (
    `id` INTEGER NOT NULL,
    `name` varchar(128) DEFAULT NULL,
    `shortName` varchar(32) DEFAULT NULL,
    `description` varchar(128) DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    PRIMARY KEY (`id`)
);

CREATE TABLE IF NOT EXISTS `Channels` (
    `id` INTEGER NOT NULL,
    `publisher` INTEGER DEFAULT NULL,
    `title` varchar(128) DEFAULT NULL,
    `pubDate` datetime DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    `newItems` INTEGER NOT NULL DEFAULT '0',
    `unreadItems` INTEGER NOT NULL DEFAULT '0',
    PRIMARY KEY (`id`)
);

CREATE TABLE IF NOT EXISTS `Items` (
    `id` INTEGER NOT NULL,
    `publisher` TINYINT DEFAULT NULL,
    `channel` TINYINT DEFAULT NULL,
    `guid` varchar(32) DEFAULT NULL,
    `pubDate` datetime DEFAULT NULL,
    `title` varchar(128) DEFAULT NULL,
    `link` varchar(256) DEFAULT NULL,
    `audio` varchar(256) DEFAULT NULL,
    `video` varchar(256) DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    `imageSize` INTEGER NOT NULL DEFAULT '0',
    `audioSize` INTEGER NOT NULL DEFAULT '0',
    `audioLength` INTEGER NOT NULL DEFAULT '0',
    `mediaCached` TINYINT NOT NULL DEFAULT '0',
    `playingTime` INTEGER NOT NULL DEFAULT '0',
    `isRead` TINYINT NOT NULL DEFAULT '0',
    `isFavorite` TINYINT NOT NULL DEFAULT '0',
    `shared` INTEGER NOT NULL DEFAULT '0',
    PRIMARY KEY (`id`)
);
